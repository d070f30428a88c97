/*
 * Checks the two writers that turn a code into bytes: the UTF-8 one behind utf8_desc.output_char
 * and the wide one, output_utf8_wchar, which stores four bytes in host order. The form_cases table
 * drives the tests of exact forms and of short room, and glibc's iconv serves as an independent
 * reference for the Unicode scalar values. Output areas are filled with UNTOUCHED beforehand, so a
 * stray write shows up as a changed byte.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "encodings/utf8/utf8.h"

namespace {

using bytes = std::vector<unsigned char>;

constexpr unsigned char UNTOUCHED = 0xA5; // fills the output area around what is written

struct form_case {
  uint32_t value;
  bytes form;
};

// Every form at both ends of its range, and the characters named by the encoding's users.
const form_case form_cases[] = {
    {0x0, {0x00}},
    {0x41, {0x41}},
    {0x7F, {0x7F}},
    {0x80, {0xC2, 0x80}},
    {0xE9, {0xC3, 0xA9}},
    {0x7FF, {0xDF, 0xBF}},
    {0x800, {0xE0, 0xA0, 0x80}},
    {0x4E2D, {0xE4, 0xB8, 0xAD}},
    {0xD800, {0xED, 0xA0, 0x80}},
    {0xDFFF, {0xED, 0xBF, 0xBF}},
    {0xFFFD, {0xEF, 0xBF, 0xBD}},
    {0xFFFE, {0xEF, 0xBF, 0xBE}},
    {0xFFFF, {0xEF, 0xBF, 0xBF}},
    {0x10000, {0xF0, 0x90, 0x80, 0x80}},
    {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    {0x110000, {0xF4, 0x90, 0x80, 0x80}},
    {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
    {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
    {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
    {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
    {0x40000000, {0xFD, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
};

} // namespace

TEST(utf8_writer, writes_the_shortest_form_of_every_range_boundary) {
  for (const form_case &c : form_cases) {
    SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << c.value);
    generic_state st{};
    // Two spare bytes give the second round more room than the form needs and keep
    // out[c.form.size()] inside the vector in both rounds.
    bytes out(c.form.size() + 2, UNTOUCHED);
    // Exactly the room the form needs, and then more: the result is the same.
    for (size_t room : {c.form.size(), out.size()}) {
      std::fill(out.begin(), out.end(), UNTOUCHED);
      ASSERT_EQ(utf8_desc.output_char(&st, c.value, out.data(), room),
                static_cast<int>(c.form.size()));
      EXPECT_EQ(st._errno, 0);
      EXPECT_EQ(bytes(out.begin(), out.begin() + static_cast<long>(c.form.size())), c.form);
      EXPECT_EQ(out[c.form.size()], UNTOUCHED);
    }
  }
}

// Tries each room from 0 up to one byte less than the form. A partly written form would show in
// the six-byte area, which is as long as the longest form.
TEST(utf8_writer, room_one_byte_short_of_the_form_sets_e2big_writing_nothing) {
  for (const form_case &c : form_cases) {
    SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << c.value);
    for (size_t room = 0; room < c.form.size(); ++room) {
      generic_state st{};
      bytes out(6, UNTOUCHED);
      EXPECT_EQ(utf8_desc.output_char(&st, c.value, out.data(), room), 0);
      EXPECT_EQ(st._errno, E2BIG);
      EXPECT_EQ(out, bytes(6, UNTOUCHED));
    }
  }
}

// A six-byte form carries 1 + 5 * 6 = 31 bits, so these values have no form at all. The return
// value 0 is the same as for lack of room; _errno staying 0 tells the two apart, even when the
// room is 0.
TEST(utf8_writer, values_from_0x80000000_write_nothing_and_set_no_state_code) {
  for (uint32_t value : {0x80000000u, 0xC0000000u, 0xFFFF0000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << value);
    for (size_t room : {0u, 1u, 6u}) {
      generic_state st{};
      bytes out(6, UNTOUCHED);
      EXPECT_EQ(utf8_desc.output_char(&st, value, out.data(), room), 0);
      EXPECT_EQ(st._errno, 0);
      EXPECT_EQ(out, bytes(6, UNTOUCHED));
    }
  }
}

// glibc's converter knows only the Unicode scalar values; on those the forms must agree byte for
// byte with it.
TEST(utf8_writer, agrees_with_the_host_converter_on_every_unicode_scalar_value) {
  std::vector<uint32_t> scalars;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF)
      scalars.push_back(c);

  // Four bytes are enough for any scalar value, so lack of room cannot occur here.
  bytes ours(scalars.size() * 4);
  size_t written = 0;
  generic_state st{};
  for (uint32_t c : scalars) {
    const int n = utf8_desc.output_char(&st, c, ours.data() + written, ours.size() - written);
    ASSERT_GT(n, 0) << "value 0x" << std::hex << c;
    written += static_cast<size_t>(n);
  }
  ours.resize(written);

  // glibc converts UCS-4 without loading a gconv module, so this runs wherever glibc does, also
  // under an emulator that has the target's libc but not its gconv modules. For scalar values
  // UCS-4 and UTF-32 are the same bytes.
  const char *ucs4_name = std::endian::native == std::endian::little ? "UCS-4LE" : "UCS-4BE";
  // The target encoding comes first, then the source.
  iconv_t cd = iconv_open("UTF-8", ucs4_name);
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  bytes theirs(scalars.size() * 4);
  // iconv moves both pointers and lowers both counts as it converts, so the length of its output
  // is the size of the area less what remains in outleft.
  char *in = reinterpret_cast<char *>(scalars.data());
  size_t inleft = scalars.size() * sizeof(uint32_t);
  char *out = reinterpret_cast<char *>(theirs.data());
  size_t outleft = theirs.size();
  // A result of 0 means that all input was converted and no character was replaced in an
  // irreversible way.
  ASSERT_EQ(iconv(cd, &in, &inleft, &out, &outleft), 0u);
  iconv_close(cd);
  theirs.resize(theirs.size() - outleft);

  EXPECT_EQ(ours, theirs);
}

// Even 0xFFFFFFFF, for which the UTF-8 writer produces nothing, must come back unchanged. The
// fifth byte guards against a write past the four.
TEST(utf8_wide_writer, writes_the_code_unexamined_in_host_byte_order) {
  for (uint32_t value : {0x4E2Du, 0xD800u, 0xFFFEu, 0x110000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(testing::Message() << "value 0x" << std::hex << value);
    generic_state st{};
    bytes out(5, UNTOUCHED);
    ASSERT_EQ(output_utf8_wchar(&st, value, out.data(), 4), 4);
    EXPECT_EQ(st._errno, 0);
    uint32_t back = 0;
    std::memcpy(&back, out.data(), 4);
    EXPECT_EQ(back, value);
    EXPECT_EQ(out[4], UNTOUCHED);
  }
}

TEST(utf8_wide_writer, writes_u4e2d_as_2d_4e_00_00_on_a_little_endian_host) {
  if constexpr (std::endian::native != std::endian::little)
    GTEST_SKIP() << "big-endian host";
  generic_state st{};
  bytes out(4, UNTOUCHED);
  ASSERT_EQ(output_utf8_wchar(&st, 0x4E2D, out.data(), out.size()), 4);
  EXPECT_EQ(out, (bytes{0x2D, 0x4E, 0x00, 0x00}));
}

// The room is checked before anything is stored: with 3 bytes left, not even the first three bytes
// of the code may appear.
TEST(utf8_wide_writer, fewer_than_four_bytes_of_room_sets_e2big_writing_nothing) {
  for (size_t room = 0; room < 4; ++room) {
    generic_state st{};
    bytes out(4, UNTOUCHED);
    EXPECT_EQ(output_utf8_wchar(&st, 0x41, out.data(), room), 0);
    EXPECT_EQ(st._errno, E2BIG);
    EXPECT_EQ(out, bytes(4, UNTOUCHED));
  }
}
