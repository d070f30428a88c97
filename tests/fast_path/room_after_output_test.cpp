// The room after the output: the room belongs to a kernel while it runs, and the bytes after
// those it reports written hold their own values again when it returns. Each kernel of both
// pairs' tables runs on random text in random rooms of random bytes, the room ending at a page
// that may not be touched, so that a store past the room faults too.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_kernels.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "tests/support/gb18030_random_text.h"
#include "tests/support/guarded_area.h"
#include "tests/support/utf8_form.h"

namespace {

using generic_engine::ascii_stops;
using generic_engine::kernel_row;
using generic_engine::kernel_table;
using generic_engine::plain_run_taken;

// Random UTF-8: ASCII, forms of two, three and four bytes, bytes that begin or continue nothing,
// forms cut off, long ASCII runs.
std::string random_utf8(std::mt19937 &rng, size_t size) {
  const std::vector<std::string> pieces = {"a",
                                           " ",
                                           "\n",
                                           utf8_form(0xE9),
                                           utf8_form(0x4E2D),
                                           utf8_form(0x554A),
                                           utf8_form(0xFFFF),
                                           utf8_form(0x1F600),
                                           "\x80",
                                           "\xFF",
                                           "\xE4\xB8",
                                           "\xC0\xAF",
                                           std::string(40, 'q'),
                                           std::string(1, '\0'),
                                           "IL--41",
                                           "I"};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string text;
  while (text.size() < size)
    text += pieces[pick(rng)];
  return text;
}

std::string random_gb18030(std::mt19937 &rng, size_t size) {
  using gb18030_random::piece;
  static gb18030_random::text_generator generator({{piece::letter, 2},
                                                   {piece::two_byte, 6},
                                                   {piece::mapped_four_byte, 2},
                                                   {piece::long_ascii_run, 1},
                                                   {piece::bad_lead_or_second, 0.3},
                                                   {piece::unmapped_four_byte, 0.2},
                                                   {piece::escape, 0.2},
                                                   {piece::nul, 0.2}});
  return generator.at_least(rng, size);
}

// The stops a run may have: none, NUL, NUL and the first letters of the escapes.
std::vector<ascii_stops> stop_sets() {
  ascii_stops none;
  ascii_stops nul;
  nul.add(0);
  ascii_stops escapes;
  escapes.add(0);
  escapes.add('I');
  escapes.add('N');
  return {none, nul, escapes};
}

// Each kernel of the table on texts of make_text, in rooms of up to two pages.
template <class MakeText>
void rooms_come_back_as_they_were(const kernel_table &table, MakeText make_text) {
  const icv_support::guarded_area area(2 * 4096, PROT_NONE);
  const std::vector<ascii_stops> stops = stop_sets();
  for (const kernel_row &row : table.rows()) {
    if (!row.supported()) {
      std::cout << "kernel " << row.name() << " not run: the processor lacks it\n";
      continue;
    }
    std::mt19937 rng(23);
    std::uniform_int_distribution<unsigned> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
      const std::string text = make_text(rng, std::uniform_int_distribution<size_t>(1, 3000)(rng));
      const size_t left = std::uniform_int_distribution<size_t>(0, text.size())(rng);
      const size_t size =
          round % 3 == 0 ? area.usable() : std::uniform_int_distribution<size_t>(0, 200)(rng);
      const ascii_stops &stop = stops[static_cast<size_t>(round) % stops.size()];
      std::vector<unsigned char> before(size);
      for (unsigned char &b : before)
        b = static_cast<unsigned char>(byte(rng));
      unsigned char *const out = area.place(before.data(), size);
      const plain_run_taken taken =
          row.run(reinterpret_cast<const unsigned char *>(text.data()), left, out, size, stop);
      ASSERT_LE(taken.written, size) << row.name();
      ASSERT_LE(taken.consumed, left) << row.name();
      for (size_t i = taken.written; i < size; ++i)
        ASSERT_EQ(out[i], before[i])
            << row.name() << ", round " << round << ": byte " << i << " of the room, after the "
            << taken.written << " written, changed";
    }
  }
}

TEST(room_after_output, gb18030_to_utf8_kernels_leave_the_bytes_after_the_output_as_they_were) {
  rooms_come_back_as_they_were(pairs::gb18030_utf8_kernels, random_gb18030);
}

TEST(room_after_output, utf8_to_gb18030_kernels_leave_the_bytes_after_the_output_as_they_were) {
  rooms_come_back_as_they_were(pairs::utf8_gb18030_kernels, random_utf8);
}

} // namespace
