// The lossless round trips of fuzz/round_trip.h through the module of every pair of the tree and
// the module of its reverse pair (itself for a pair of one charset): bytes of the pair's source
// through its target and back, for texts of every kind of unit and for random ones, with the way
// back fed in windows that cut escapes. What a trip needs of the source (its units, the flags of
// each way, which texts hold escape-like text) comes from the source's cases, so that a pair of a
// known source gets the tests by naming itself. The documented exception, a text that holds
// escape-like text, is shown in tests/reverse/round_trip_test.cpp.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/gb18030/gb18030_bytes.h"
#include "fuzz/round_trip.h"
#include "tests/module/loaded_module.h"
#include "tests/module/pairs_under_test.h"
#include "tests/subsets/two_byte_escape_text.h"
#include "tests/support/utf8_form.h"

using namespace icv_host;

namespace {

// Units of GB18030 bytes of every kind: characters of each length, illegal and unmapped units,
// cut starts, NUL, escape starts that stay text.
const std::vector<std::string> gb18030_units = {
    "A",
    bytes({0x00}),
    bytes({0xB0, 0xA1}),
    bytes({0x81, 0x40}),
    bytes({0xFE, 0xFE}),
    bytes({0x81, 0x30, 0x81, 0x30}),
    bytes({0x84, 0x31, 0xA4, 0x39}),
    bytes({0x80}),
    bytes({0xFF}),
    bytes({0x81, 0x20}),
    bytes({0x81, 0x7F}),
    bytes({0x81, 0x30, 0x20}),
    bytes({0x81, 0x30, 0x81, 0x3A}),
    bytes({0x84, 0x31, 0xA5, 0x30}),
    bytes({0x90, 0x30, 0x81, 0x30}),
    bytes({0xE3, 0x32, 0x9A, 0x35}),
    bytes({0x81}),
    bytes({0x81, 0x30}),
    "IL-",
    "IL--4",
    "I",
    "-",
};

// Units of GBK bytes of every kind: characters of both lengths at the ends of the trail bytes,
// private-use codes, illegal units before ASCII and before 0xFF, GB18030's four-byte codes (a lead
// byte before a digit), cut starts, escape starts that stay text.
const std::vector<std::string> gbk_units = {
    "A",
    bytes({0x00}),
    bytes({0xB0, 0xA1}),
    bytes({0x81, 0x40}),
    bytes({0x81, 0x80}),
    bytes({0xFE, 0xFE}),
    bytes({0xAA, 0xA1}),
    bytes({0xA1, 0xA4}),
    bytes({0x80}),
    bytes({0xFF}),
    bytes({0x81, 0x20}),
    bytes({0x81, 0x7F}),
    bytes({0x81, 0xFF}),
    bytes({0x81, 0x30, 0x81, 0x30}),
    bytes({0x81}),
    "IL-",
    "IL--4",
    "I",
    "-",
};

// Units of GB2312 bytes of every kind: characters of both lengths, the first and last code of the
// set, codes of the grid that are no characters, GBK's codes that GB2312 lacks, illegal units
// before ASCII and before bytes that are no trail bytes, cut starts, escape starts that stay text.
const std::vector<std::string> gb2312_units = {
    "A",
    bytes({0x00}),
    bytes({0xB0, 0xA1}),
    bytes({0xA1, 0xA1}),
    bytes({0xF7, 0xFE}),
    bytes({0xA1, 0xA4}),
    bytes({0xA2, 0xA1}),
    bytes({0xAA, 0xA1}),
    bytes({0xFE, 0xFE}),
    bytes({0x81, 0x40}),
    bytes({0x80}),
    bytes({0xFF}),
    bytes({0xA1, 0x20}),
    bytes({0xA1, 0x80}),
    bytes({0xA1, 0xFF}),
    bytes({0xB0}),
    "IL-",
    "IL--4",
    "I",
    "-",
};

// Units of UTF-8-like bytes of every kind: characters of each length, characters without a
// GB18030 code (beyond the Basic Multilingual Plane), over-long forms, surrogates, values above
// U+10FFFF, the old long forms, broken starts, stray continuation bytes, escape starts that stay
// text.
const std::vector<std::string> utf8_units = {
    "A",
    bytes({0x00}),
    utf8_form(0x80),
    utf8_form(0xE9),
    utf8_form(0x7FF),
    utf8_form(0x800),
    utf8_form(0x4E2D),
    utf8_form(0xE7C7),
    utf8_form(0xFFFF),
    utf8_form(0x10000),
    utf8_form(0x1F600),
    utf8_form(0x10FFFF),
    bytes({0xC0, 0x80}),
    bytes({0xE0, 0x80, 0xAF}),
    bytes({0xED, 0xA0, 0x80}),
    bytes({0xF4, 0x90, 0x80, 0x80}),
    bytes({0xF8, 0x88, 0x80, 0x80, 0x80}),
    bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}),
    bytes({0xE4}),
    bytes({0xE4, 0xB8}),
    bytes({0xF0, 0x9F, 0x98}),
    bytes({0x80}),
    bytes({0xBF}),
    bytes({0xFE}),
    bytes({0xFF}),
    "NI-",
    "NI--F",
    "IL--",
    "N",
};

// Whether a text of an edition whose illegal units spare ASCII holds escape-like text as the way
// back reads it: its one-byte characters, with the bytes after a lead byte that stands alone read
// again, as in gb18030_holds_escape_text for the 2000 edition's units.
bool lead_alone_holds_escape_text(std::string_view text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  std::vector<uint32_t> chars;
  for (size_t pos = 0; pos < text.size();) {
    const gb18030::unit u =
        gb18030::read_unit(s + pos, text.size() - pos, gb18030::unit_rule::lead_alone);
    if (u.kind == gb18030::unit_kind::cut_off)
      break;
    const bool ascii = u.kind == gb18030::unit_kind::character && u.length == 1;
    chars.push_back(ascii ? s[pos] : round_trip::not_ascii);
    pos += u.length;
  }
  return round_trip::holds_escape_text(chars, false);
}

// What a round trip needs of its source: its units, the flags of the way there and back, which
// texts hold escape-like text (which the way back turns into bytes), a seed and its prose.
struct source_trip {
  const std::vector<std::string> *units;
  int there_flags;
  int back_flags;
  bool (*holds_escape_text)(std::string_view);
  unsigned seed;
  std::string prose;
};

const std::map<std::string, source_trip> &trips() {
  static const std::map<std::string, source_trip> all = {
      {"GB18030",
       {&gb18030_units, round_trip::gb18030_there_flags, round_trip::gb18030_back_flags,
        round_trip::gb18030_holds_escape_text, 18030, "prose.gb18030.txt"}},
      {"UTF-8",
       {&utf8_units, round_trip::utf8_there_flags, round_trip::utf8_back_flags,
        round_trip::utf8_holds_escape_text, 3629, "prose.utf8.txt"}},
      // The editions with every plane: the same units, of which the other planes' now convert.
      {"GB18030-2005",
       {&gb18030_units, round_trip::gb18030_there_flags, round_trip::gb18030_back_flags,
        lead_alone_holds_escape_text, 2005, "prose.gb18030.txt"}},
      {"GB18030-2022",
       {&gb18030_units, round_trip::gb18030_there_flags, round_trip::gb18030_back_flags,
        lead_alone_holds_escape_text, 2022, "prose.gb18030.txt"}},
      // GBK and GB2312 bytes go through UTF-8 and back as GB18030's do.
      {"GBK",
       {&gbk_units, round_trip::gb18030_there_flags, round_trip::gb18030_back_flags,
        subsets_test::gbk_holds_escape_text, 936, "prose-gb2312.gb2312.txt"}},
      {"GB2312",
       {&gb2312_units, round_trip::gb18030_there_flags, round_trip::gb18030_back_flags,
        subsets_test::gb2312_holds_escape_text, 2312, "prose-gb2312.gb2312.txt"}},
  };
  return all;
}

std::string random_text(std::mt19937 &random, const std::vector<std::string> &units, size_t count) {
  std::uniform_int_distribution<size_t> pick(0, units.size() - 1);
  std::string text;
  for (size_t i = 0; i < count; ++i)
    text += units[pick(random)];
  return text;
}

std::string random_bytes(std::mt19937 &random, size_t count) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (size_t i = 0; i < count; ++i)
    text.push_back(static_cast<char>(byte(random)));
  return text;
}

class round_trips : public ::testing::TestWithParam<module_under_test> {
protected:
  void SetUp() override {
    ASSERT_TRUE(trips().contains(GetParam().from)) << GetParam().from << ": no cases";
    for (const module_under_test &m : modules_under_test())
      if (m.from == GetParam().to && m.to == GetParam().from)
        reverse_ = &m;
    if (reverse_ == nullptr)
      GTEST_SKIP() << GetParam().name << ": no pair converts back";
  }
  const source_trip &trip() const { return trips().at(GetParam().from); }
  std::string back(const std::string &text, size_t window = 0) const {
    return round_trip::there_and_back(GetParam().module(), trip().there_flags, reverse_->module(),
                                      trip().back_flags, text, window);
  }

private:
  const module_under_test *reverse_ = nullptr;
};

TEST_P(round_trips, every_unit_alone_and_at_the_end_comes_back) {
  for (const std::string &unit : *trip().units) {
    SCOPED_TRACE(testing::PrintToString(unit));
    EXPECT_EQ(back(unit), unit);
    EXPECT_EQ(back("x" + unit + "y"), "x" + unit + "y");
  }
}

TEST_P(round_trips, the_prose_fixture_comes_back) {
  EXPECT_EQ(back(read_fixture(trip().prose)), read_fixture(trip().prose));
}

// Texts of random units and of random bytes, but those that hold escape-like text, come back, the
// way back in windows of 0 to 12 bytes.
TEST_P(round_trips, random_texts_come_back_with_the_way_back_in_windows) {
  std::mt19937 random(trip().seed);
  size_t tried = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string text =
        i % 2 == 0 ? random_text(random, *trip().units, 60) : random_bytes(random, 200);
    if (trip().holds_escape_text(text))
      continue;
    ++tried;
    const size_t window = static_cast<size_t>(i % 13);
    ASSERT_EQ(back(text, window), text) << "text " << i << ", window " << window;
  }
  EXPECT_GT(tried, 300u);
}

INSTANTIATE_TEST_SUITE_P(module, round_trips, ::testing::ValuesIn(modules_under_test()),
                         module_test_name);

} // namespace
