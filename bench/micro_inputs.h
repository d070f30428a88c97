// Inputs and counters of the micro-benchmarks. Inputs are made from the mapping tables themselves
// so that every character is one the module maps: runs of one-, two- or four-byte GB18030
// characters, and a mix in the proportions of the mostly-Chinese corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "encodings/gb18030/gb18030_tables.h"

namespace bench {

enum class char_width { one = 1, two = 2, four = 4, mixed = 0 };

// The GB18030 bytes of one character of the given width, the n-th in a cycle through the table.
inline void append_char(std::string &out, char_width width, size_t n) {
  auto put = [&out](uint32_t code, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
      out += static_cast<char>((code >> shift) & 0xFFu);
  };
  switch (width) {
  case char_width::one:
    put(0x20u + static_cast<uint32_t>(n % 95), 1); // printable ASCII
    break;
  case char_width::two:
    put(gbk_unicode_tab[n % GBK_UNICODE_TAB_LEN].key, 2);
    break;
  case char_width::four:
    put(gbk4_unicode_tab[n % GBK4_UNICODE_TAB_LEN].key, 4);
    break;
  case char_width::mixed:
    // About 2 in 5 characters ASCII and the rest two-byte, as in the fortunes text.
    if (n % 5 < 2)
      put(0x20u + static_cast<uint32_t>(n % 95), 1);
    else
      put(gbk_unicode_tab[(n * 7) % GBK_UNICODE_TAB_LEN].key, 2);
    break;
  }
}

// At least `bytes` bytes of whole characters of the given width.
inline std::string make_input(char_width width, size_t bytes) {
  std::string out;
  out.reserve(bytes + 4);
  for (size_t n = 0; out.size() < bytes; ++n)
    append_char(out, width, n);
  return out;
}

// Units processed over all iterations of a benchmark that handles `per_iteration` per pass.
inline int64_t total(const benchmark::State &state, size_t per_iteration) {
  return state.iterations() * static_cast<int64_t>(per_iteration);
}

} // namespace bench
