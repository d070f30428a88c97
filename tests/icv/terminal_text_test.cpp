#include "terminal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "progress_meter.h"

namespace {

using icv::display_width;
using icv::fit_tail;

TEST(icv_terminal_text, widths_count_wide_characters_twice_and_marks_not_at_all) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"name.txt", 8},
      {"文件.txt", 8},         // two wide characters
      {"ｆｕｌｌ", 8},         // full-width forms
      {"e\xCC\x81", 1},        // e and a combining acute accent
      {"\xF0\xA1\xB5\x93", 2}, // U+21D53, a wide ideograph of plane 2
      {"\xFF\xC3", 2},         // stray bytes take a column each
      {"a\tb\x1B", 4},
  };
  for (const auto &[text, width] : cases)
    EXPECT_EQ(display_width(text), width) << text;
}

TEST(icv_terminal_text, a_long_name_keeps_its_end_in_whole_characters) {
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"short.txt", 20, "short.txt"},
      {"a/very/long/path/name.txt", 12, ".../name.txt"},
      {"a/very/long/path/name.txt", 13, "...h/name.txt"},
      {"很长的文件名.txt", 10, "...名.txt"}, // a wide character that does not fit is left out
      {"很长的文件名.txt", 11, "...件名.txt"},
      {"ab\x1B[2Jcd", 20, "ab?[2Jcd"}, // no escape reaches the terminal
      {"abcdef", 3, "..."},
      {"abcdef", 0, ""},
  };
  for (const auto &[text, columns, fitted] : cases) {
    const std::string shown = fit_tail(text, columns);
    EXPECT_LE(display_width(shown), columns) << text << " in " << columns;
    EXPECT_EQ(shown, fitted) << text << " in " << columns;
  }
}

TEST(icv_terminal_text, the_progress_line_stays_off_the_last_column) {
  const std::string long_name = std::string(200, 'x') + "/文件名-" + std::string(50, 'y');
  for (const std::size_t columns : {80U, 60U, 40U, 30U, 20U, 10U, 2U}) {
    const std::string line = icv::progress_text(long_name, 12'600'000, 30'000'000, 2.0, columns);
    EXPECT_LT(display_width(line), columns) << line;
    EXPECT_TRUE(line.starts_with("icv:") || columns < 6) << line;
  }
  EXPECT_EQ(icv::progress_text("big.txt", 12'600'000, 30'000'000, 2.0, 80),
            "icv: big.txt: 12.6 MB (42%), 6.3 MB/s");
  EXPECT_EQ(icv::progress_text(long_name, 12'600'000, std::nullopt, 2.0, 40),
            "icv: ...yyyyyyyyyyyy: 12.6 MB, 6.3 MB/s");
  // Too narrow for a name: the numbers alone.
  EXPECT_EQ(icv::progress_text(long_name, 12'600'000, 30'000'000, 2.0, 33),
            "icv: 12.6 MB (42%), 6.3 MB/s");
}

} // namespace
