// glibc's iconv(1) through the gconv module of the build tree (GCONV_PATH): a text of every
// scalar value that an edition maps, to the edition and back, byte for byte, by way of the bytes
// that the edition's UTF-8 to GB18030 module writes for the same text.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/references/code_space.h"
#include "tests/references/module_mapping.h"

using namespace references;

namespace {

// A directory of its own for the files that iconv(1) reads and writes, removed with everything
// in it at the end.
class work_directory {
public:
  work_directory() {
    std::string name =
        (std::filesystem::temp_directory_path() / "gconv_round_trip.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
      throw std::runtime_error("cannot make a work directory");
    path_ = name;
  }
  work_directory(const work_directory &) = delete;
  work_directory &operator=(const work_directory &) = delete;
  ~work_directory() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char *name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The exit status of iconv(1) converting the file `from` into the file `to`.
int run_iconv(const std::string &from_charset, const std::string &to_charset,
              const std::filesystem::path &from, const std::filesystem::path &to) {
  const std::string command = "iconv -f " + from_charset + " -t " + to_charset + " '" +
                              from.string() + "' > '" + to.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Empty when the two are the same bytes, else their sizes and the first byte where they differ.
std::string where_they_differ(const std::string &ours, const std::string &theirs) {
  if (ours == theirs)
    return "";
  size_t at = 0;
  while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
    ++at;
  return std::to_string(ours.size()) + " bytes against " + std::to_string(theirs.size()) +
         ", the first difference at byte " + std::to_string(at);
}

struct edition_text {
  const char *gconv_charset;  // the name glibc knows from the gconv module
  const char *module_charset; // the name of its modules' files
  uint32_t limit;             // the scalar values below it, which the edition maps
};

void PrintTo(const edition_text &e, std::ostream *os) {
  *os << e.gconv_charset;
}

class gconv_round_trip : public ::testing::TestWithParam<edition_text> {};

} // namespace

TEST_P(gconv_round_trip, every_scalar_value_to_the_edition_and_back_byte_for_byte) {
  const edition_text &edition = GetParam();
  const std::string text = scalars_text(0, edition.limit);
  const work_directory work;
  write_file(work / "text.utf8", text);

  const char *charset = edition.gconv_charset;
  ASSERT_EQ(run_iconv("UTF-8", charset, work / "text.utf8", work / "text.gb18030"), 0);
  ASSERT_EQ(run_iconv(charset, "UTF-8", work / "text.gb18030", work / "back.utf8"), 0);
  EXPECT_EQ(where_they_differ(read_file(work / "back.utf8"), text), "");
  EXPECT_EQ(
      where_they_differ(read_file(work / "text.gb18030"),
                        convert_through(loaded_module("UTF-8", edition.module_charset), 0, text)),
      "");
}

// The 2000 edition, which maps the Basic Multilingual Plane alone, and the editions with every
// plane.
INSTANTIATE_TEST_SUITE_P(
    editions, gconv_round_trip,
    ::testing::Values(edition_text{"GB18030-2000", "GB18030", 0x10000},
                      edition_text{"GB18030-2005", "GB18030-2005", scalar_limit},
                      edition_text{"GB18030-2022", "GB18030-2022", scalar_limit}),
    [](const ::testing::TestParamInfo<edition_text> &row) {
      std::string name = row.param.gconv_charset;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });
