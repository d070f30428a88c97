// Every character of the Basic Multilingual Plane is written as its GB18030-2000 code: the module
// against what Python's gb18030 codec made of each one (write_bmp_expectations.py, run by ctest
// before this test).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/reverse/reverse_module.h"

using namespace icv_host;

namespace {

struct expectation {
  unsigned code_point;
  std::string utf8;
  std::string gb18030;
};

// Takes two digits at a time, so "d6d0" gives the bytes D6 D0; an odd last digit is ignored, and
// std::stoul throws where no digit can be read.
std::string from_hex(const std::string &hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<expectation> read_expectations() {
  std::ifstream file(ICV_TEST_BMP_EXPECTATIONS);
  if (!file)
    throw std::runtime_error("cannot read " + std::string(ICV_TEST_BMP_EXPECTATIONS));
  std::vector<expectation> rows;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string code_point;
    std::string utf8_hex;
    std::string gb18030_hex;
    // Fields are split at whitespace, all in hexadecimal; a blank line leaves code_point empty,
    // and std::stoul then throws.
    fields >> code_point >> utf8_hex >> gb18030_hex;
    rows.push_back({static_cast<unsigned>(std::stoul(code_point, nullptr, 16)), from_hex(utf8_hex),
                    from_hex(gb18030_hex)});
  }
  return rows;
}

} // namespace

TEST(bmp_edition, every_character_alone_is_written_as_pythons_codec_writes_it) {
  const std::vector<expectation> rows = read_expectations();
  // The 0x800 surrogates are not characters, which leaves 63488 rows; a short or empty file fails
  // here instead of passing unnoticed.
  ASSERT_EQ(rows.size(), 0x10000u - 0x800u);
  // One handle serves every row, so state left behind by one character would show in the next.
  handle h(utf8_gb18030());
  size_t differences = 0;
  for (const expectation &row : rows) {
    const call_outcome o = convert_once(h, row.utf8, 8);
    // The result must be 0 too, since a character without a code is written as "?" and counted.
    if (o.output != row.gb18030 || o.result != 0) {
      ADD_FAILURE() << "U+" << std::hex << row.code_point << ": result " << o.result << " errno "
                    << std::dec << o.error;
      // Stops at 20 failures to keep a broad mismatch readable.
      if (++differences == 20)
        break;
    }
  }
}

TEST(bmp_edition, the_whole_plane_in_one_call_is_written_as_pythons_codec_writes_it) {
  std::string text;
  std::string expected;
  for (const expectation &row : read_expectations()) {
    text += row.utf8;
    expected += row.gb18030;
  }
  const std::string written = convert_whole(utf8_gb18030(), 0, text);
  ASSERT_EQ(written.size(), expected.size());
  // EXPECT_TRUE keeps a failure from printing both long texts, as EXPECT_EQ would.
  EXPECT_TRUE(written == expected);
}
