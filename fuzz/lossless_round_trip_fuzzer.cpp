// Fuzz target: the two lossless round trips of fuzz/round_trip.h through the two modules of each
// source, to UTF-8 and back, loaded from their files as a host loads them. The first byte of the
// input chooses the source among those of the pairs to UTF-8 of the build (0: the 2000 edition's
// GB18030); the second the trip (bit 0: the source's bytes there and back through UTF-8, or
// UTF-8-like bytes through the source's charset) and the window size of the way back (the other
// bits; 0: one call), so that escapes are cut between calls; the rest is the text. Every text that
// holds no escape-like text must come back byte for byte: for every charset, any bytes of the
// source's own come back through UTF-8, and any UTF-8-like bytes come back through it, its
// characters as themselves (in the editions with every plane, every scalar value) and the others
// (in GBK and GB2312, every character outside the set) as the escapes of their bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "fuzz/host_modules.h"
#include "fuzz/require.h"
#include "fuzz/round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const pair_under_fuzz &to_utf8 = pair_to_utf8_chosen_by(in.take_byte());
  const uint8_t choice = in.take_byte();
  const size_t window = (choice >> 1) % 17;
  const std::string_view text(reinterpret_cast<const char *>(in.rest()), in.rest_size());
  const icv_host::module &there = host_module_of(to_utf8);
  const icv_host::module &back = host_module_of(pair_between(to_utf8.to, to_utf8.from));
  if (choice & 1) {
    if (round_trip::utf8_holds_escape_text(text))
      return 0;
    require(round_trip::utf8_there_and_back(there, back, text, window) == text,
            "UTF-8-like bytes come back from the source's charset with their escapes restored");
  } else {
    if (round_trip::holds_escape_text_in(source_of(to_utf8), text))
      return 0;
    require(round_trip::gb18030_there_and_back(there, back, text, window) == text,
            "the source's bytes come back from UTF-8 with their escapes restored");
  }
  return 0;
}
