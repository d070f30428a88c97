#include <gtest/gtest.h>

#include <string>

#include "host/icv_host.h"

using icv_host::load_error;
using icv_host::module;

namespace {

// The message of the load_error that loading path raises, or "" when it loads.
std::string load_failure(const std::filesystem::path &path) {
  // Other exception types pass through and fail the calling test.
  try {
    module::load_file(path);
  } catch (const load_error &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(module_loading, finds_from_percent_to_file_in_directory_and_resolves_every_entry_point) {
  const auto m = module::load(FIXTURE_MODULE_DIR, "FIXTURE", "COPY");
  EXPECT_EQ(m.path(), std::filesystem::path(FIXTURE_MODULE_DIR) / "FIXTURE%COPY.so");
  const icv_host::entry_points &e = m.entry();
  EXPECT_NE(e.open, nullptr);
  EXPECT_NE(e.open_attr, nullptr);
  EXPECT_NE(e.iconv, nullptr);
  EXPECT_NE(e.close, nullptr);
  EXPECT_NE(e.iconvstr, nullptr);
  EXPECT_NE(e.iconvctl, nullptr);
}

TEST(module_loading, missing_file_names_the_file_and_carries_the_loader_message) {
  const std::filesystem::path path = std::filesystem::path(FIXTURE_MODULE_DIR) / "NONE%SUCH.so";
  const std::string message = load_failure(path);
  EXPECT_NE(message.find("cannot load module " + path.string()), std::string::npos) << message;
  // This part is the system's text for ENOENT, so the loader's reason must be kept in the message.
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

TEST(module_loading, missing_pair_in_directory_names_the_file_it_looked_for) {
  try {
    module::load(FIXTURE_MODULE_DIR, "EBCDIC", "UTF-8");
    FAIL() << "loaded a module that does not exist";
  } catch (const load_error &e) {
    EXPECT_NE(std::string(e.what()).find("EBCDIC%UTF-8.so"), std::string::npos) << e.what();
  }
}

TEST(module_loading, file_without_an_entry_point_names_the_symbol_and_the_file) {
  // This file loads, so the failure comes from the symbol lookup and the message differs from that
  // of a file that cannot be loaded.
  const std::string message = load_failure(FIXTURE_WITHOUT_ICONVCTL_PATH);
  EXPECT_NE(message.find(std::string("module ") + FIXTURE_WITHOUT_ICONVCTL_PATH +
                         " has no entry point _icv_iconvctl"),
            std::string::npos)
      << message;
  // The loader's own message follows, and it names the symbol too.
  EXPECT_NE(message.find("undefined symbol: _icv_iconvctl"), std::string::npos) << message;
}

TEST(module_loading, file_that_is_no_shared_object_is_a_load_error) {
  const std::string message = load_failure(NOT_A_SHARED_OBJECT_PATH);
  // Only the start is compared; the loader's explanation after it is left open.
  EXPECT_NE(message.find(std::string("cannot load module ") + NOT_A_SHARED_OBJECT_PATH),
            std::string::npos)
      << message;
}

TEST(module_loading, bare_file_name_is_taken_from_the_current_directory) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(FIXTURE_MODULE_DIR);
  std::string message;
  try {
    const auto m = module::load_file("FIXTURE%COPY.so");
    // dlopen looks up a name without a slash in the library search path, not in the current
    // directory. The leading "./" makes it a path.
    EXPECT_EQ(m.path(), std::filesystem::path(".") / "FIXTURE%COPY.so");
  } catch (const load_error &e) {
    // Kept for later instead of failing here, so that the working directory, which the whole
    // process shares, is restored before the check.
    message = e.what();
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(message, "");
}

TEST(module_loading, moved_module_keeps_its_entry_points_and_leaves_none_behind) {
  auto first = module::load(FIXTURE_MODULE_DIR, "FIXTURE", "COPY");
  // Copied by value before the move, because first's own entry points are cleared by it.
  const auto open = first.entry().open;
  auto second = std::move(first);
  EXPECT_EQ(second.entry().open, open);
  EXPECT_EQ(first.entry().open, nullptr); // the moved-from module holds nothing
  auto third = module::load(FIXTURE_MODULE_DIR, "FIXTURE", "COPY");
  // Unlike the construction above, this assigns to a module that already holds a loaded file.
  third = std::move(second);
  EXPECT_EQ(third.entry().open, open);
}
