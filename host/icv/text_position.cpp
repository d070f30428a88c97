#include "text_position.h"

namespace icv {

void text_position::advance_text(std::span<const unsigned char> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == 0x0A) {
      ++line_;
      column_ = 1;
      ++i;
      continue;
    }
    ++column_;
    i += units_->character_length(bytes.subspan(i));
  }
}

} // namespace icv
