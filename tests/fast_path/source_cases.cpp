#include "tests/fast_path/source_cases.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "encodings/gb2312/gb2312_tables.h"
#include "generic_iconv/generic_iconv.h"
#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"
#include "tests/support/utf8_form.h"

namespace fast_path_test {

namespace {

std::string b(std::initializer_list<unsigned> values) {
  std::string s;
  for (const unsigned v : values)
    s += static_cast<char>(v);
  return s;
}

namespace gb18030_source {

// Plain characters of every shape a block sees: ASCII, two-byte codes with second bytes at both
// ends of both ranges (0x40, 0x7E, 0x80, 0xFE) and the first and last first byte, UTF-8 forms of
// two and three bytes, and mapped four-byte codes.
const std::string plain[] = {
    "a",
    " ",
    b({0xB0, 0xA1}),             // U+554A
    b({0xD6, 0xD0}),             // U+4E2D
    b({0x81, 0x40}),             // U+4E02, second byte 0x40
    b({0xFE, 0x7E}),             // second byte 0x7E
    b({0x81, 0x80}),             // second byte 0x80
    b({0xFE, 0xFE}),             // the last two-byte code
    b({0xA1, 0xA4}),             // U+00B7, two bytes of UTF-8
    b({0x81, 0x30, 0x81, 0x30}), // U+0080
    b({0x84, 0x31, 0xA4, 0x39}), // U+FFFF
};

// What ends a plain run (in some modes): illegal and unmapped input, NUL in string mode and the
// first letter of an escape under restoration, and a truncated character at the very end.
const std::string enders[] = {
    b({0x80}),
    b({0xFF}),
    b({0x81, 0xFF}),
    b({0xFF, 0xA1}),
    b({0x81, 0x20}),
    b({0x81, 0x7F}),
    b({0x81, 0x30, 0x20, 0x30}),
    b({0x81, 0x30, 0x81, 0x20}), // a first byte and a digit, then a first byte and no digit
    b({0x81, 0x30, 0xFF, 0x30}), // a third byte that is no first byte, before a digit
    b({0x84, 0x31, 0xA5, 0x30}), // unmapped four-byte code
    b({0x90, 0x30, 0x81, 0x30}), // supplementary plane
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
};

const mode modes[] = {{0, false},
                      {0, true},
                      {CONV_SKIP_NUL, true},
                      {CONV_DROP_ILLEGAL, false},
                      {CONV_HEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID, false},
                      {CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, true}};

const background backgrounds[] = {{"one two-byte character", 2, 0},
                                  {"every kind in turn", 0, 1},
                                  {"another order", 3, 5},
                                  {"four-byte codes", 9, 0}};

const std::string cuts[] = {b({0x81}), b({0x81, 0x30}), b({0x81, 0x30, 0x81})};

// The four-byte code at a position of the four-byte codes.
std::string four_byte_code(unsigned index) {
  return b(
      {0x81 + index / 12600, 0x30 + index / 1260 % 10, 0x81 + index / 10 % 126, 0x30 + index % 10});
}

// Every two-byte code and every mapped four-byte code, in order (so every value of the tables and
// both ends of each UTF-8 form's range), with an ASCII letter now and then so that blocks begin
// at every kind of offset.
std::string every_code() {
  std::string input;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) {
        input += b({lead, trail});
        if ((lead + trail) % 37 == 0)
          input += 'x';
      }
  for (unsigned index = 0; index < 39420; ++index) {
    input += four_byte_code(index);
    if (index % 41 == 0)
      input += 'y';
  }
  return input;
}

const source_cases cases = {{plain, enders},
                            modes,
                            backgrounds,
                            70,
                            rooms_around(pairs::vector_block_most_output),
                            cuts,
                            60,
                            140,
                            every_code,
                            400,
                            400};

} // namespace gb18030_source

// A source of an edition with every plane (GB18030-2005, GB18030-2022), whose four-byte codes from
// 90308130 to E3329A35 are U+10000 to U+10FFFF.
namespace gb18030_every_plane_source {

// The 2000 edition's plain characters and those of the other planes: the first and last, U+1F600
// and U+20000, and A8BC, which the editions map differently from the 2000 edition.
const std::string plain[] = {
    "a",                         // a letter
    " ",                         // a space
    b({0xB0, 0xA1}),             // U+554A
    b({0xD6, 0xD0}),             // U+4E2D
    b({0x81, 0x40}),             // U+4E02, second byte 0x40
    b({0xFE, 0x7E}),             // second byte 0x7E
    b({0x81, 0x80}),             // second byte 0x80
    b({0xFE, 0xFE}),             // the last two-byte code
    b({0xA1, 0xA4}),             // U+00B7, two bytes of UTF-8
    b({0x81, 0x30, 0x81, 0x30}), // U+0080
    b({0x84, 0x31, 0xA4, 0x39}), // U+FFFF
    b({0xA8, 0xBC}),             // U+1E3F
    b({0x90, 0x30, 0x81, 0x30}), // U+10000
    b({0x94, 0x39, 0xFC, 0x36}), // U+1F600
    b({0x95, 0x32, 0x82, 0x36}), // U+20000
    b({0xE3, 0x32, 0x9A, 0x35}), // U+10FFFF
    // Emoji as chat has them: after a clause of Chinese, and in the sequences that mix their codes
    // of the other planes with four-byte codes of the Basic Multilingual Plane (joiners,
    // variation selectors, keycaps) and ASCII. 这种，U+1F600 U+1F603:
    b({0xD5, 0xE2, 0xD6, 0xD6, 0xA3, 0xAC, 0x94, 0x39, 0xFC, 0x36, 0x94, 0x39, 0xFC, 0x39}),
    // U+1F468 U+200D U+1F469 U+200D U+1F467:
    b({0x94, 0x39, 0xD3, 0x38, 0x81, 0x36, 0xA4, 0x39, 0x94, 0x39,
       0xD3, 0x39, 0x81, 0x36, 0xA4, 0x39, 0x94, 0x39, 0xD3, 0x37}),
    b({0x94, 0x39, 0xD1, 0x31, 0x94, 0x39, 0xC8, 0x39}),       // U+1F44D U+1F3FB
    b({0x81, 0x37, 0xC5, 0x38, 0x84, 0x31, 0x82, 0x35}),       // U+2764 U+FE0F
    b({0x31, 0x84, 0x31, 0x82, 0x35, 0x81, 0x36, 0xB8, 0x36}), // 1 U+FE0F U+20E3
    b({0x94, 0x39, 0x93, 0x38, 0x94, 0x39, 0x94, 0x39}),       // U+1F1E8 U+1F1F3
};

// What ends a plain run: as for the 2000 edition, less the other planes, and the four-byte codes
// around them that map to nothing.
const std::string enders[] = {
    b({0x80}),
    b({0xFF}),
    b({0x81, 0xFF}),
    b({0xFF, 0xA1}),
    b({0x81, 0x20}),
    b({0x81, 0x7F}),
    b({0x81, 0x30, 0x20, 0x30}),
    b({0x90, 0x30, 0x81, 0x20}),
    // Four-byte forms cut by their fourth and third bytes, each lead byte a unit of its own with
    // a digit after it: 81 | 0 | 81 FF | 81 | 0 | 80.
    b({0x81, 0x30, 0x81, 0xFF, 0x81, 0x30, 0x80}),
    b({0x81, 0x30, 0xFF, 0x30}), // a third byte that is no first byte, before a digit
    b({0x84, 0x31, 0xA5, 0x30}), // after U+FFFF, before the other planes
    b({0xE3, 0x32, 0x9A, 0x36}), // after U+10FFFF
    b({0xFE, 0x39, 0xFE, 0x39}), // the last four-byte code
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
};

const background backgrounds[] = {{"one two-byte character", 2, 0},
                                  {"every kind in turn", 0, 1},
                                  {"another order", 3, 5},
                                  {"four-byte codes", 9, 0},
                                  {"the other planes", 12, 0},
                                  {"the other planes in turn", 12, 1},
                                  {"emoji chat", 16, 0},
                                  {"emoji sequences in turn", 16, 1}};

const std::string cuts[] = {b({0x81}), b({0x81, 0x30}), b({0x81, 0x30, 0x81}),
                            b({0x95}), b({0x95, 0x32}), b({0x95, 0x32, 0x82})};

// The 2000 edition's text of every code, then every seventh code of the other planes and the last.
std::string every_code() {
  std::string input = gb18030_source::every_code();
  const unsigned first = 189000; // the position of 90308130
  for (unsigned offset = 0; offset < 0x100000; offset += 7) {
    input += gb18030_source::four_byte_code(first + offset);
    if (offset % 43 == 0)
      input += 'z';
  }
  return input + gb18030_source::four_byte_code(first + 0xFFFFF);
}

const source_cases cases = {{plain, enders},
                            gb18030_source::modes,
                            backgrounds,
                            70,
                            rooms_around(pairs::vector_block_most_output),
                            cuts,
                            60,
                            140,
                            every_code,
                            400,
                            400};

} // namespace gb18030_every_plane_source

namespace strict_utf8_source {

std::string utf8(uint32_t c) {
  return utf8_form(c);
}

// Plain characters of every shape a block sees: ASCII, three-byte forms with two-byte codes at
// both ends of the table, with four-byte codes, and two-byte forms with either.
const std::string plain[] = {
    "a",          " ",          utf8(0x4E2D), utf8(0x554A), utf8(0x4E02),
    utf8(0xE4C5), utf8(0xE7C7), utf8(0xFFE5), utf8(0x00B7), utf8(0x00A0),
    utf8(0x0080), utf8(0x0800), utf8(0xFFFF), utf8(0x9FB4),
};

// What ends a plain run (in some modes): illegal input, characters without a code in the target
// (beyond the Basic Multilingual Plane for GB18030), NUL in string mode and the first letter of
// an escape under restoration.
const std::string enders[] = {
    b({0x80}),
    b({0xBF}),
    b({0xC0, 0x80}),
    b({0xC3, 0x41}),
    b({0xE4, 0x41}),
    b({0xE4, 0xB8, 0x41}),
    b({0xE0, 0x80, 0xAF}),
    b({0xED, 0xA0, 0x80}),
    b({0xE0, 0x82, 0xB7}), // the over-long form of U+00B7, which has a two-byte code
    utf8(0x1F600),
    utf8(0x10000),
    b({0xF4, 0x90, 0x80, 0x80}),
    b({0xF8, 0x88, 0x80, 0x80, 0x80}),
    b({0xFF}),
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
    "N",
};

const mode modes[] = {{0, false},
                      {0, true},
                      {CONV_SKIP_NUL, true},
                      {CONV_DROP_ILLEGAL | CONV_DROP_NON_ID, false},
                      {CONV_HEX_ILLEGAL | CONV_HEX_NON_ID, false},
                      {CONV_UNHEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID | CONV_TRANSLIT_NON_ID, false},
                      {CONV_SKIP_NUL | CONV_SUBST_INVALID, true}};

const background backgrounds[] = {{"one three-byte character", 2, 0},
                                  {"ASCII alone", 0, 0},
                                  {"every kind in turn", 0, 1},
                                  {"another order", 3, 5},
                                  {"a third order", 0, 7}};

const std::string cuts[] = {b({0xE4}), b({0xE4, 0xB8}), b({0xC3}), b({0xF0, 0x9F, 0x98})};

// Every code point of the plane but the surrogates, in order, with an ASCII letter now and then
// so that blocks begin at every kind of offset.
std::string every_code() {
  std::string input;
  for (uint32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue;
    input += utf8(c);
    if (c % 37 == 0)
      input += 'x';
  }
  return input;
}

const source_cases cases = {{plain, enders},
                            modes,
                            backgrounds,
                            66,
                            rooms_around(pairs::utf8_block_most_output),
                            cuts,
                            40,
                            110,
                            every_code,
                            300,
                            200};

} // namespace strict_utf8_source

// Strict UTF-8 into an edition of GB18030 with every plane, where the four-byte forms are plain.
namespace strict_utf8_every_plane_source {

using strict_utf8_source::utf8;

// The plain characters of strict_utf8_source and four-byte forms: the first and last of the other
// planes, U+1F600 and U+20000.
const std::string plain[] = {
    "a",
    " ",
    utf8(0x4E2D),
    utf8(0x554A),
    utf8(0x4E02),
    utf8(0xE4C5),
    utf8(0xE7C7),
    utf8(0xFFE5),
    utf8(0x00B7),
    utf8(0x00A0),
    utf8(0x0080),
    utf8(0x0800),
    utf8(0xFFFF),
    utf8(0x9FB4),
    utf8(0x10000),
    utf8(0x1F600),
    utf8(0x20000),
    utf8(0x10FFFF),
    // Emoji as chat has them (as in gb18030_every_plane_source).
    utf8(0x8FD9) + utf8(0x79CD) + utf8(0xFF0C) + utf8(0x1F600) + utf8(0x1F603),
    utf8(0x1F468) + utf8(0x200D) + utf8(0x1F469) + utf8(0x200D) + utf8(0x1F467),
    utf8(0x1F44D) + utf8(0x1F3FB),
    utf8(0x2764) + utf8(0xFE0F),
    utf8(0x0031) + utf8(0xFE0F) + utf8(0x20E3),
    utf8(0x1F1E8) + utf8(0x1F1F3),
};

// What ends a plain run: as for strict_utf8_source, less the other planes, and four-byte forms
// that are no scalar value or are over-long or broken.
const std::string enders[] = {
    b({0x80}),
    b({0xBF}),
    b({0xC0, 0x80}),
    b({0xC3, 0x41}),
    b({0xE4, 0x41}),
    b({0xE4, 0xB8, 0x41}),
    b({0xE0, 0x80, 0xAF}),
    b({0xED, 0xA0, 0x80}),
    b({0xE0, 0x82, 0xB7}),
    b({0xF0, 0x8F, 0xBF, 0xBF}), // over-long U+FFFF
    b({0xF0, 0x9F, 0x98, 0x41}),
    b({0xF0, 0x9F, 0x41}),
    b({0xF4, 0x90, 0x80, 0x80}),
    b({0xF5, 0x80, 0x80, 0x80}),
    b({0xF8, 0x88, 0x80, 0x80, 0x80}),
    b({0xFF}),
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
    "N",
};

const background backgrounds[] = {{"one three-byte character", 2, 0},
                                  {"ASCII alone", 0, 0},
                                  {"every kind in turn", 0, 1},
                                  {"another order", 3, 5},
                                  {"a third order", 0, 7},
                                  {"the other planes", 15, 0},
                                  {"the other planes in turn", 14, 1},
                                  {"emoji chat", 18, 0},
                                  {"emoji sequences in turn", 18, 1}};

const std::string cuts[] = {b({0xE4}),       b({0xE4, 0xB8}),       b({0xC3}),
                            b({0xF0, 0x9F}), b({0xF0, 0x9F, 0x98}), b({0xF4})};

// The plane's text of every code point, then every seventh code point of the other planes and the
// last.
std::string every_code() {
  std::string input = strict_utf8_source::every_code();
  for (uint32_t c = 0x10000; c <= 0x10FFFF; c += 7) {
    input += utf8(c);
    if (c % 43 == 0)
      input += 'z';
  }
  return input + utf8(0x10FFFF);
}

const source_cases cases = {{plain, enders},
                            strict_utf8_source::modes,
                            backgrounds,
                            66,
                            rooms_around(pairs::utf8_block_most_output),
                            cuts,
                            40,
                            110,
                            every_code,
                            300,
                            200};

} // namespace strict_utf8_every_plane_source

// The cases of a source of ASCII and two-byte codes (GBK, GB2312), whose kernels have no blocks
// but ASCII ones of 16 bytes.
constexpr size_t ascii_block = 16;

const mode two_byte_modes[] = {{0, false},
                               {0, true},
                               {CONV_SKIP_NUL, true},
                               {CONV_DROP_ILLEGAL, false},
                               {CONV_HEX_ILLEGAL, false},
                               {CONV_SUBST_INVALID, false},
                               {CONV_UNHEX_ILLEGAL, false},
                               {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID, false},
                               {CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, true}};

const background two_byte_backgrounds[] = {
    {"one two-byte character", 2, 0}, {"every kind in turn", 0, 1}, {"another order", 3, 5}};

// Strict UTF-8 into a set of two-byte codes, GBK or GB2312, where only the characters with a
// two-byte code in both are plain and a code point with a four-byte code in GB18030 ends the run.
namespace strict_utf8_two_byte_set_source {

using strict_utf8_source::utf8;

// Plain characters of every shape a block sees: ASCII, three-byte forms with two-byte codes in
// both sets, the first and last of GB2312's, and two-byte forms with them.
const std::string plain[] = {
    "a",          " ",          utf8(0x4E2D), utf8(0x554A), utf8(0x3000),
    utf8(0x9F44), utf8(0xFFE5), utf8(0x00A4), utf8(0x00B0), utf8(0x0101),
};

// What ends a plain run: as for strict_utf8_source, and the code points without a code in one set
// or both: with four-byte codes in GB18030 (two-byte forms and three-byte ones, private use, the
// last of the plane), and those that tell GBK from GB2312 (A1A4 and A1AA in each, GBK's codes
// outside GB2312: U+4E02 at 8140, private use at AAA1, the traditional U+9AD4).
const std::vector<std::string> enders = [] {
  std::vector<std::string> all(std::begin(strict_utf8_source::enders),
                               std::end(strict_utf8_source::enders));
  for (const uint32_t c : {0x0080u, 0x00A0u, 0x0800u, 0x0E01u, 0xE7C7u, 0xFFFDu, 0xFFFFu, 0x00B7u,
                           0x30FBu, 0x2014u, 0x2015u, 0x4E02u, 0xE000u, 0x9AD4u})
    all.push_back(utf8(c));
  return all;
}();

const source_cases cases = {{plain, enders},
                            strict_utf8_source::modes,
                            strict_utf8_source::backgrounds,
                            66,
                            rooms_around(pairs::utf8_block_most_output),
                            strict_utf8_source::cuts,
                            40,
                            110,
                            strict_utf8_source::every_code,
                            300,
                            200};

} // namespace strict_utf8_two_byte_set_source

namespace gbk_source {

// Plain characters of every shape: ASCII, two-byte codes with trail bytes at both ends of both
// ranges and the first and last lead byte, private-use codes, and values of two-byte UTF-8 forms.
const std::string plain[] = {
    "a",
    " ",
    b({0xB0, 0xA1}), // U+554A
    b({0xD6, 0xD0}), // U+4E2D
    b({0x81, 0x40}), // U+4E02, trail byte 0x40
    b({0xFE, 0x7E}), // trail byte 0x7E
    b({0x81, 0x80}), // trail byte 0x80
    b({0xFE, 0xFE}), // the last code, U+E4C5
    b({0xAA, 0xA1}), // U+E000
    b({0xA1, 0xA4}), // U+00B7, two bytes of UTF-8
};

// What ends a plain run (in some modes): illegal input, the lead byte of a GB18030 four-byte code,
// NUL in string mode and the first letter of an escape under restoration.
const std::string enders[] = {
    b({0x80}),       b({0xFF}),
    b({0x81, 0xFF}), b({0x81, 0x20}),
    b({0x81, 0x7F}), b({0x81, 0x30, 0x81, 0x30}),
    b({0x00}),       "IL--41",
    "NI--41",        "I",
};

const std::string cuts[] = {b({0x81}), b({0xFE})};

// Every code, in order, with an ASCII letter now and then so that ASCII blocks begin at every
// kind of offset.
std::string every_code() {
  std::string input;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) {
        input += b({lead, trail});
        if ((lead + trail) % 37 == 0)
          input += 'x';
      }
  return input;
}

const source_cases cases = {{plain, enders},
                            two_byte_modes,
                            two_byte_backgrounds,
                            40,
                            rooms_around(ascii_block),
                            cuts,
                            20,
                            60,
                            every_code,
                            200,
                            200};

} // namespace gbk_source

namespace gb2312_source {

// Plain characters of every shape: ASCII, the first and last code of the set, codes at both ends
// of a row, symbols with values of two-byte UTF-8 forms.
const std::string plain[] = {
    "a",
    " ",
    b({0xB0, 0xA1}), // U+554A, the first hanzi
    b({0xD6, 0xD0}), // U+4E2D
    b({0xA1, 0xA1}), // U+3000, the first code
    b({0xF7, 0xFE}), // U+9F44, the last code
    b({0xA1, 0xA4}), // U+30FB
    b({0xA1, 0xE8}), // U+00A4, two bytes of UTF-8
    b({0xA8, 0xA1}), // U+0101
};

// What ends a plain run (in some modes): illegal input, codes of the grid that are no
// characters, GBK codes that GB2312 lacks, NUL in string mode and the first letter of an escape
// under restoration.
const std::string enders[] = {
    b({0x80}),
    b({0xFF}),
    b({0xA0, 0xA1}),
    b({0xA1, 0x80}),
    b({0xA1, 0x20}),
    b({0xAA, 0xA1}),
    b({0xD7, 0xFA}),
    b({0xF8, 0xA1}),
    b({0x81, 0x40}),
    b({0xA0, 0xFE}), // GBK's, the last lead byte before GB2312's
    b({0xB0, 0x40}), // GBK's, a trail byte below GB2312's
    b({0xFE, 0xA0}),
    b({0xA2, 0xA1}), // GBK's small roman numeral one, an empty cell of row 2
    b({0xA8, 0xBB}), // GBK's U+0251, an empty cell of row 8
    b({0xA1, 0xFF}),
    b({0x00}),
    "IL--41",
    "NI--41",
    "I",
};

const std::string cuts[] = {b({0xA1}), b({0xF7})};

// Every code of the set, in order, with an ASCII letter now and then.
std::string every_code() {
  std::string input;
  for (unsigned lead = 0xA1; lead <= 0xFE; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      if (encodings::gb2312_values[gb18030::two_byte_position(lead, trail)] == 0)
        continue;
      input += b({lead, trail});
      if ((lead + trail) % 37 == 0)
        input += 'x';
    }
  return input;
}

const source_cases cases = {{plain, enders},
                            two_byte_modes,
                            two_byte_backgrounds,
                            40,
                            rooms_around(ascii_block),
                            cuts,
                            20,
                            60,
                            every_code,
                            200,
                            200};

} // namespace gb2312_source

} // namespace

const source_cases *source_cases_of(const std::string &from, const std::string &to) {
  const auto every_plane_edition = [](const std::string &charset) {
    return charset == "GB18030-2005" || charset == "GB18030-2022";
  };
  if (from == "GB18030")
    return &gb18030_source::cases;
  if (every_plane_edition(from))
    return &gb18030_every_plane_source::cases;
  if (from == "GBK")
    return &gbk_source::cases;
  if (from == "GB2312")
    return &gb2312_source::cases;
  if (from == "UTF-8" && (to == "GBK" || to == "GB2312"))
    return &strict_utf8_two_byte_set_source::cases;
  if (from == "UTF-8")
    return every_plane_edition(to) ? &strict_utf8_every_plane_source::cases
                                   : &strict_utf8_source::cases;
  return nullptr;
}

} // namespace fast_path_test
