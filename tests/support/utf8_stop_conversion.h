// One call of the engine from strict UTF-8 into a target, through a pair's specialised conversion,
// with or without the stop before a character that the target has no code for
// (stop_at_non_identical, which a host built with the engine asks for): what the call returns,
// consumes, writes and counts, and where it says it ended. The tests of the stop in every kernel
// and every target compare it with the generic instance's call.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"

namespace icv_test {

struct utf8_stop_conversion {
  size_t result;
  int error;
  size_t consumed;
  std::string out;
  call_end ended;
  size_t counted;
};

// Converts the whole input in one call with room to spare.
inline utf8_stop_conversion convert_from_utf8(const encoding_desc *to, conversion_fn_t conversion,
                                              int flags, bool stop, const std::string &input) {
  generic_state st{};
  st.from_enc = &utf8_strict_desc;
  st.to_enc = to;
  st.conversion = conversion;
  generic_iconv_open_with_translit(&st, nullptr);
  st.flags = flags;
  st.stop_at_non_identical = stop ? 1 : 0;
  std::string area(input.size() * 2 + 64, '\0');
  const char *in = input.data();
  size_t in_left = input.size();
  char *out = area.data();
  size_t room = area.size();
  errno = 0;
  const size_t result = _generic_iconv(&st, &in, &in_left, &out, &room);
  utf8_stop_conversion c{result,
                         errno,
                         input.size() - in_left,
                         area.substr(0, area.size() - room),
                         st.ended_at,
                         st.num_non_identical};
  _generic_iconv_close(&st);
  return c;
}

} // namespace icv_test
