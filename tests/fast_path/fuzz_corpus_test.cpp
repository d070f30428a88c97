// The committed fuzz corpora of the targets that convert GB18030 text, each input taken whole as
// text, through the specialised instance on each kernel against the generic instance, in the modes
// that change what ends a plain run and with rooms from a few bytes to all of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"

using namespace fast_path_test;

namespace {

struct mode {
  int flags;
  bool string_mode;
};

const mode modes[] = {{0, false},
                      {0, true},
                      {CONV_SKIP_NUL, true},
                      {CONV_DROP_ILLEGAL, false},
                      {CONV_SUBST_INVALID, false},
                      {CONV_HEX_ILLEGAL, false},
                      {CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID, false},
                      {CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, true}};

const size_t rooms[] = {7, 100, 4096};

// The inputs of one target's corpus, in the order of their names.
std::vector<std::filesystem::path> corpus_of(const char *target) {
  std::vector<std::filesystem::path> files;
  for (const auto &entry :
       std::filesystem::directory_iterator(std::filesystem::path(ICV_FUZZ_CORPUS_DIR) / target))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class fuzz_corpora : public each_kernel {};

TEST_P(fuzz_corpora, both_instances_agree_on_every_input) {
  for (const char *target : {"entry_points", "iconvstr", "escape_round_trip"}) {
    const std::vector<std::filesystem::path> files = corpus_of(target);
    ASSERT_FALSE(files.empty()) << target;
    for (const std::filesystem::path &file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string input((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      for (const mode m : modes)
        for (const size_t room : rooms) {
          twin_states twins(m.flags, m.string_mode);
          run_to_the_end(twins, input, room,
                         file.filename().string() + " of " + target + ", flags " +
                             std::to_string(m.flags) + (m.string_mode ? " string mode" : "") +
                             ", room " + std::to_string(room));
          if (HasFatalFailure())
            return;
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(fast_path, fuzz_corpora, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);

} // namespace
