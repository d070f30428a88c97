// Fuzz target: the two lossless round trips of fuzz/round_trip.h through both modules, loaded
// from their files as a host loads them. The first byte of the input chooses the trip (bit 0:
// GB18030 bytes there and back through UTF-8, or UTF-8-like bytes through GB18030) and the window
// size of the way back (the other bits; 0: one call), so that escapes are cut between calls; the
// rest is the text. Every text that holds no escape-like text must come back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/both_modules.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/require.h"
#include "fuzz/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const uint8_t choice = in.take_byte();
  const size_t window = (choice >> 1) % 17;
  const std::string_view text(reinterpret_cast<const char *>(in.rest()), in.rest_size());
  if (choice & 1) {
    if (round_trip::utf8_holds_escape_text(text))
      return 0;
    require(round_trip::utf8_there_and_back(gb18030_utf8(), utf8_gb18030(), text, window) == text,
            "UTF-8-like bytes come back from GB18030 with their escapes restored");
  } else {
    if (round_trip::gb18030_holds_escape_text(text))
      return 0;
    require(round_trip::gb18030_there_and_back(gb18030_utf8(), utf8_gb18030(), text, window) ==
                text,
            "GB18030 bytes come back from UTF-8 with their escapes restored");
  }
  return 0;
}
