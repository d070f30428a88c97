/*
 * Checks how a directory of module files becomes a sorted list of (from, to) pairs. Each test
 * fills its own temporary directory with small files, since the names alone matter, and the
 * directory is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "host/icv_host.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory under the system's temporary directory, removed with everything in it.
class temp_dir {
public:
  temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "icv_host_test.XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name only after this call.
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  // A copy would remove the same directory from two destructors.
  temp_dir(const temp_dir &) = delete;
  temp_dir &operator=(const temp_dir &) = delete;
  ~temp_dir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
  }
  const fs::path &path() const { return path_; }
  void touch(const std::string &name) const { std::ofstream(path_ / name) << "x"; }

private:
  fs::path path_;
};

using conversions = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST(list_conversions, finds_every_from_percent_to_file_sorted) {
  const temp_dir dir;
  dir.touch("UTF-8%GB18030.so");
  dir.touch("GB18030%UTF-8.so");
  dir.touch("EUC-KR%UTF-8.so");
  // Files are created in another order than expected here: pairs sort by source name first.
  EXPECT_EQ(icv_host::list_conversions(dir.path()),
            (conversions{{"EUC-KR", "UTF-8"}, {"GB18030", "UTF-8"}, {"UTF-8", "GB18030"}}));
}

TEST(list_conversions, skips_names_that_are_not_a_pair_of_a_module_file) {
  const temp_dir dir;
  dir.touch("GB18030%UTF-8.so");
  // Among these are an empty source, an empty target, both empty, a second percent sign, and
  // endings other than .so.
  for (const char *name : {"cjkv_translit.so.1", "README", "%UTF-8.so", "GB18030%.so", "%.so",
                           "A%B%C.so", "GB18030%UTF-8.so.1", "GB18030%UTF-8.txt", ".so"})
    dir.touch(name);
  // The name is a valid pair, but a directory is not a module file.
  fs::create_directory(dir.path() / "UTF-8%UCS-4.so");
  EXPECT_EQ(icv_host::list_conversions(dir.path()), (conversions{{"GB18030", "UTF-8"}}));
}

TEST(list_conversions, empty_directory_offers_nothing) {
  const temp_dir dir;
  EXPECT_TRUE(icv_host::list_conversions(dir.path()).empty());
}

TEST(list_conversions, missing_directory_is_a_load_error_naming_it) {
  const temp_dir dir;
  const fs::path missing = dir.path() / "absent";
  try {
    icv_host::list_conversions(missing);
    FAIL() << "listed a directory that does not exist";
  } catch (const icv_host::load_error &e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
}
