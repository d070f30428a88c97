// Conversion spread over many calls, for the module of every pair of the tree: the prose fixture
// and texts with illegal input, escapes and characters without a code fed in random input and
// output windows give what one call gives, with the iconv invariants holding at every call;
// resets and control requests between calls act from the next character on. What a test needs of
// the pair's two charsets (the prose fixture in each, the units that are illegal in its source)
// comes from the charsets' cases, so that a pair of known charsets gets the tests by naming itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/module/loaded_module.h"
#include "tests/module/pairs_under_test.h"
#include "tests/support/utf8_form.h"

using namespace icv_host;

namespace {

// The most output that one step of the loop writes at once beyond a character (the hexadecimal
// replacement of a four-byte unit, or the characters of an escape attempt that an earlier call
// held and a mismatch writes out).
constexpr size_t max_hex_output = 24;
constexpr size_t max_held_escape_output = 5;

// A unit that is not plain text in a source, and what its hexadecimal replacement must contain
// (empty: nothing in particular). A character beyond the Basic Multilingual Plane (its code point
// in beyond_bmp) is plain text where the target writes such characters: then the output has it in
// the target's form.
struct between_unit {
  std::string unit;
  std::string escaped;
  uint32_t beyond_bmp = 0;
};

// What the tests need of a charset: the prose fixture in it (empty where it lacks some of its
// characters) and the prose that GB2312 holds in it, 河 in it, the most bytes of one character
// of the Basic Multilingual Plane that it writes as a target, whether it reads and writes
// characters beyond that plane (and the form it writes of one), and, as a source, units put
// between the lines of its prose that are not plain text.
struct charset_cases {
  std::string prose;
  std::string gb2312_prose;
  std::string river;
  size_t max_bmp_output;
  bool beyond_bmp;
  std::vector<between_unit> between;
  std::string (*form_beyond_bmp)(uint32_t) = nullptr;
};

// The four-byte code of a code point beyond the Basic Multilingual Plane in the editions that map
// every plane: 90308130 is U+10000, and each code after it the next code point.
std::string gb18030_form_beyond_bmp(uint32_t code_point) {
  const uint32_t index = 189000 + code_point - 0x10000;
  return bytes(
      {0x81 + index / 12600, 0x30 + index / 1260 % 10, 0x81 + index / 10 % 126, 0x30 + index % 10});
}

// An edition of GB18030 with every plane, whose illegal units spare ASCII: the lead byte before a
// space is the unit alone, the space is read again.
charset_cases every_plane_edition() {
  return {"prose.gb18030.txt",
          "prose-gb2312.gb2312.txt",
          bytes({0xBA, 0xD3}),
          4,
          true,
          {{bytes({0x80}), "IL--80"},
           {bytes({0x84, 0x31, 0xA5, 0x30}), "IL--84IL--31IL--A5IL--30"},
           {bytes({0xE3, 0x32, 0x9A, 0x36}), "IL--E3IL--32IL--9AIL--36"},
           {bytes({0x81}) + " ", "IL--81 "}},
          gb18030_form_beyond_bmp};
}

const std::map<std::string, charset_cases> &charsets() {
  static const std::map<std::string, charset_cases> all = {
      {"GB18030",
       {"prose.gb18030.txt",
        "prose-gb2312.gb2312.txt",
        bytes({0xBA, 0xD3}),
        4,
        false,
        // A byte that begins no character, an unmapped four-byte sequence, and a lead byte
        // followed by a space, which are one illegal unit.
        {{bytes({0x80}), "IL--80"},
         {bytes({0x84, 0x31, 0xA5, 0x30}), "IL--84IL--31IL--A5IL--30"},
         {bytes({0x81}) + " ", "IL--81IL--20"}}}},
      {"UTF-8",
       {"prose.utf8.txt",
        "prose-gb2312.utf8.txt",
        utf8_form(0x6CB3),
        3,
        true,
        // A character beyond the Basic Multilingual Plane, a broken lead byte before a letter, an
        // over-long form, a surrogate, a cut four-byte start and a stray continuation byte.
        {{utf8_form(0x1F600), "NI--F0NI--9FNI--98NI--80", 0x1F600},
         {bytes({0xE4}) + "x", "IL--E4x"},
         {bytes({0xE0, 0x80, 0xAF}), ""},
         {bytes({0xED, 0xA0, 0x80}), ""},
         {bytes({0xF0, 0x9F, 0x98}) + " ", "IL--F0IL--9FIL--98 "},
         {bytes({0x80}), ""},
         {utf8_form(0x80) + utf8_form(0xFFFF), ""}},
        utf8_form}},
      {"GB18030-2005", every_plane_edition()},
      {"GB18030-2022", every_plane_edition()},
      {"GBK",
       {"",
        "prose-gb2312.gb2312.txt",
        bytes({0xBA, 0xD3}),
        2,
        false,
        // A byte that begins no character, a lead byte before a space and before a digit, which
        // are illegal units of the lead byte alone, and a lead byte before 0xFF, one of both.
        {{bytes({0x80}), "IL--80"},
         {bytes({0x81}) + " ", "IL--81 "},
         {bytes({0x81, 0x30}), "IL--810"},
         {bytes({0x81, 0xFF}), "IL--81IL--FF"}}}},
      {"GB2312",
       {"",
        "prose-gb2312.gb2312.txt",
        bytes({0xBA, 0xD3}),
        2,
        false,
        // A byte that begins no character (and a GBK lead byte before an ASCII one), a code of a
        // row without characters, a lead byte before a space, and one before a byte that is no
        // trail byte.
        {{bytes({0x81, 0x40}), "IL--81@"},
         {bytes({0xAA, 0xA1}), "IL--AAIL--A1"},
         {bytes({0xB0}) + " ", "IL--B0 "},
         {bytes({0xB0, 0x80}), "IL--B0IL--80"}}}},
  };
  return all;
}

class split_feeding : public ::testing::TestWithParam<module_under_test> {
protected:
  void SetUp() override {
    ASSERT_TRUE(charsets().contains(GetParam().from)) << GetParam().from << ": no cases";
    ASSERT_TRUE(charsets().contains(GetParam().to)) << GetParam().to << ": no cases";
    module_ = &GetParam().module();
  }
  const module &m() const { return *module_; }
  const charset_cases &source() const { return charsets().at(GetParam().from); }
  const charset_cases &target() const { return charsets().at(GetParam().to); }
  // The prose of the pair in a charset: all of it where both charsets hold it, else what GB2312
  // holds of it.
  const std::string &prose_in(const charset_cases &charset) const {
    return source().prose.empty() || target().prose.empty() ? charset.gb2312_prose : charset.prose;
  }
  std::string source_prose() const { return read_fixture(prose_in(source())); }
  std::string target_prose() const { return read_fixture(prose_in(target())); }
  // The most output of one character: the form of a character beyond the plane where the source
  // reads and the target writes such characters.
  size_t max_char_output() const {
    return source().beyond_bmp && target().beyond_bmp ? 4 : target().max_bmp_output;
  }

  // Everything one call makes of input with the given flags, with ample room; the call must
  // consume all of it.
  std::string one_call(int flags, const std::string &input) const {
    handle h(m(), flags);
    const call_outcome o = convert_once(h, input, input.size() * 24 + 16);
    EXPECT_NE(o.result, failed) << "errno " << o.error;
    EXPECT_EQ(o.in_left, 0u);
    return o.output;
  }

  // The source's prose with its units that are not plain text between the lines, in turn.
  std::string prose_with_everything_between_lines() const {
    const std::string prose = source_prose();
    std::string text;
    size_t line = 0;
    for (size_t start = 0; start < prose.size();) {
      const size_t end = std::min(prose.find('\n', start), prose.size() - 1) + 1;
      text += prose.substr(start, end - start) +
              source().between[line++ % source().between.size()].unit;
      start = end;
    }
    return text;
  }

private:
  const module *module_ = nullptr;
};

TEST_P(split_feeding, prose_in_one_call_equals_the_reference_conversion) {
  handle h(m());
  const std::string input = source_prose();
  const call_outcome o = convert_once(h, input, input.size() * 8 + 16);
  EXPECT_EQ(o.result, 0u) << "errno " << o.error;
  EXPECT_EQ(o.in_left, 0u);
  EXPECT_EQ(o.output, target_prose());
}

TEST_P(split_feeding, prose_in_random_windows_equals_the_reference_conversion) {
  const std::string input = source_prose();
  const std::string reference = target_prose();
  for (unsigned seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(feed_in_windows(m(), 0, input, seed, seed % 2 == 0 ? 9 : 5, max_char_output()),
              reference)
        << "seed " << seed;
}

TEST_P(split_feeding, hex_replaced_text_in_random_windows_equals_one_call) {
  const std::string input = prose_with_everything_between_lines();
  const int flags = CONV_HEX_ILLEGAL | CONV_HEX_NON_ID;
  const std::string expected = one_call(flags, input);
  for (const between_unit &u : source().between) {
    const std::string written = u.beyond_bmp != 0 && target().beyond_bmp
                                    ? target().form_beyond_bmp(u.beyond_bmp)
                                    : u.escaped;
    if (!written.empty()) {
      ASSERT_NE(expected.find(written), std::string::npos) << written;
    }
  }
  // A window of output smaller than one escape would never let it through.
  for (unsigned seed = 1; seed <= 10; ++seed)
    EXPECT_EQ(feed_in_windows(m(), flags, input, seed, 30, max_hex_output), expected)
        << "seed " << seed;
}

TEST_P(split_feeding, dropped_and_replaced_text_in_random_windows_equals_one_call) {
  const std::string input = prose_with_everything_between_lines();
  for (const int flags : {CONV_DROP_ILLEGAL | CONV_DROP_NON_ID, int{CONV_SUBST_INVALID}}) {
    const std::string expected = one_call(flags, input);
    for (unsigned seed = 1; seed <= 5; ++seed)
      EXPECT_EQ(feed_in_windows(m(), flags, input, seed, 7, max_char_output()), expected)
          << "flags " << flags << " seed " << seed;
  }
}

// Escapes between Chinese text, some of them false starts that stay text: of illegal input,
// restoring ASCII, and of both kinds, restoring a byte that is no character.
TEST_P(split_feeding, escapes_cut_by_the_windows_are_restored_as_in_one_call) {
  const std::string &river = source().river;
  const std::string &river_out = target().river;
  struct escapes {
    std::string (*piece)(const std::string &river, int i);
    int flags;
    std::string restored;
  };
  const escapes cases[] = {
      {[](const std::string &r, int i) {
         return r + "IL--4" + static_cast<char>('0' + i % 10) + "IL-" + r + "IIL--7e";
       },
       CONV_UNHEX_ILLEGAL, river_out + "@IL-" + river_out + "I~"},
      {[](const std::string &r, int i) {
         return r + "IL--8" + static_cast<char>('0' + i % 10) + "NI-" + r + "INI--7e";
       },
       CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID,
       river_out + bytes({0x81}) + "NI-" + river_out + "I~"},
  };
  for (const escapes &e : cases) {
    std::string input;
    for (int i = 0; i < 40; ++i)
      input += e.piece(river, i);
    const std::string expected = one_call(e.flags, input);
    ASSERT_NE(expected.find(e.restored), std::string::npos) << "flags " << e.flags;
    for (unsigned seed = 1; seed <= 10; ++seed)
      EXPECT_EQ(feed_in_windows(m(), e.flags, input, seed, 8, max_held_escape_output), expected)
          << "flags " << e.flags << " seed " << seed;
  }
}

TEST_P(split_feeding, reset_between_characters_changes_nothing) {
  const std::string input = source_prose();
  handle h(m());
  const size_t half = input.find('\n', input.size() / 2) + 1;
  std::string output = convert_once(h, input.substr(0, half), input.size() * 2).output;
  char room[8];
  char *out = room;
  size_t out_left = sizeof room;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  EXPECT_EQ(out_left, sizeof room);
  output += convert_once(h, input.substr(half), input.size() * 2).output;
  EXPECT_EQ(output, target_prose());
}

TEST_P(split_feeding, reset_inside_an_escape_writes_its_start_as_text) {
  const std::string &river = source().river;
  const std::string &river_out = target().river;
  handle h(m(), CONV_UNHEX_ILLEGAL);
  std::string output = convert_once(h, river + "IL-", 16).output;
  char room[8];
  char *out = room;
  size_t out_left = sizeof room;
  EXPECT_EQ(h.reset(&out, &out_left).value, 0u);
  output.append(room, sizeof room - out_left);
  output += convert_once(h, std::string("-41") + river, 16).output;
  EXPECT_EQ(output, river_out + "IL--41" + river_out);

  // Without the reset the same calls restore the byte.
  handle unbroken(m(), CONV_UNHEX_ILLEGAL);
  std::string joined = convert_once(unbroken, river + "IL-", 16).output;
  joined += convert_once(unbroken, std::string("-41") + river, 16).output;
  EXPECT_EQ(joined, river_out + "A" + river_out);
}

// 0x80 and 0xFF begin no character in either source.
TEST_P(split_feeding, flags_changed_between_calls_act_from_the_next_call) {
  handle h(m());
  const std::string input = bytes({'A', 0x80}) + bytes({'B', 0xFF}) + bytes({'C', 0x80}) + "D";
  std::string output;
  std::string rest = input;

  // No policy: the first illegal byte stops the call in front of it.
  call_outcome o = convert_once(h, rest, 64);
  ASSERT_EQ(o.error, EILSEQ);
  output += o.output;
  rest = rest.substr(rest.size() - o.in_left);

  // Hex replacement from now on.
  int32_t flags = CONV_HEX_ILLEGAL;
  ASSERT_EQ(h.control(CTL_SET_FLAGS, &flags), 0);
  o = convert_once(h, rest.substr(0, 3), 64); // 0x80 B 0xFF
  ASSERT_EQ(o.result, 0u);
  output += o.output;
  rest = rest.substr(3);

  // Dropping, with the hex flag still set: dropping comes first.
  int32_t on = 1;
  ASSERT_EQ(h.control(CTL_SET_DISCARD, &on), 0);
  o = convert_once(h, rest.substr(0, 2), 64); // C 0x80
  ASSERT_EQ(o.result, 0u);
  output += o.output;
  rest = rest.substr(2);

  // Back to no policy.
  flags = 0;
  ASSERT_EQ(h.control(CTL_SET_FLAGS, &flags), 0);
  o = convert_once(h, bytes({0x80}) + rest, 64);
  EXPECT_EQ(o.error, EILSEQ);
  EXPECT_EQ(o.in_left, rest.size() + 1);

  EXPECT_EQ(output, "AIL--80BIL--FFC");
}

INSTANTIATE_TEST_SUITE_P(module, split_feeding, ::testing::ValuesIn(modules_under_test()),
                         module_test_name);

} // namespace
