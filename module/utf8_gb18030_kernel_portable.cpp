// The portable kernel of UTF-8 to GB18030: the per-character run over the whole input.
#include "module/utf8_gb18030_kernels.h"
#include "module/utf8_gb18030_run.h"

namespace detail {

generic_engine::plain_run_taken
utf8_gb18030_run_portable(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                          const generic_engine::ascii_stops &stops) {
  const generic_engine::ascii_stops own_stops = stops; // the stores to out could alias them
  generic_engine::run_cursor c = generic_engine::start_run(in, left, out, room);
  (void)take_characters(c, own_stops, c.end);
  return c.taken(in, out);
}

} // namespace detail
