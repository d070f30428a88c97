#include <cerrno>
#include <cstdlib>

#include "encodings/utf8/utf8.h"

namespace {

// The private record of the UTF-8 side. Nothing in the system reads it; the handle owns it and
// the engine frees it with free at close.
struct unicode_udata {
  uint32_t word[2];
};

// The bits of the first word that every (re-)initialisation clears.
constexpr uint32_t RESET_BITS = 0xFFFu;

} // namespace

int init_unicode_udata(void **udata) {
  if (*udata == nullptr) {
    auto *record = static_cast<unicode_udata *>(std::malloc(sizeof(unicode_udata)));
    if (record == nullptr) {
      errno = ENOMEM;
      return -1;
    }
    // A new record starts zeroed, so that no bit of it is ever indeterminate.
    record->word[0] = 0;
    record->word[1] = 0;
    *udata = record;
  }
  static_cast<unicode_udata *>(*udata)->word[0] &= ~RESET_BITS;
  return 1;
}
