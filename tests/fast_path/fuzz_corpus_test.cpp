// The committed fuzz corpora of the targets that convert text, each input taken whole as text,
// through the specialised instance on each kernel against the generic instance, in the modes that
// change what ends a plain run and with rooms from a few bytes to all of the output. Each input
// runs on the pairs that its target converts it with: the pair its first byte chooses among the
// pairs of the tree, or, in the corpora whose first byte chooses a source among the pairs to UTF-8,
// that pair and the pair back from UTF-8 (the order is that of the build, as in the targets).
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
#include "tests/fast_path/pairs_under_test.h"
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

// The targets whose first byte chooses a pair, and those whose first byte chooses a source.
const char *const pair_choosing_targets[] = {"entry_points", "guard_pages"};
const char *const source_choosing_targets[] = {"iconvstr", "escape_round_trip",
                                               "lossless_round_trip"};

struct corpus_input {
  std::string where; // the input's name and target
  std::string bytes;
};

// The inputs of one target's corpus, in the order of their names.
std::vector<corpus_input> corpus_of(const char *target) {
  std::vector<std::filesystem::path> files;
  for (const auto &entry :
       std::filesystem::directory_iterator(std::filesystem::path(ICV_FUZZ_CORPUS_DIR) / target))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<corpus_input> inputs;
  for (const std::filesystem::path &file : files) {
    std::ifstream in(file, std::ios::binary);
    inputs.push_back(
        {file.filename().string() + " of " + target,
         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  return inputs;
}

unsigned first_byte(const corpus_input &input) {
  return input.bytes.empty() ? 0 : static_cast<unsigned char>(input.bytes[0]);
}

// The pairs to UTF-8, in the order of the tree.
std::vector<const pair_under_test *> pairs_to_utf8() {
  std::vector<const pair_under_test *> to_utf8;
  for (const pair_under_test &p : pairs_under_test())
    if (p.to == "UTF-8")
      to_utf8.push_back(&p);
  return to_utf8;
}

// The inputs of every corpus that convert text with the pair.
std::vector<corpus_input> inputs_for(const pair_under_test &pair) {
  const std::vector<pair_under_test> &pairs = pairs_under_test();
  const size_t index = static_cast<size_t>(&pair - pairs.data());
  std::vector<corpus_input> chosen;
  for (const char *target : pair_choosing_targets)
    for (const corpus_input &input : corpus_of(target))
      if (first_byte(input) % pairs.size() == index)
        chosen.push_back(input);
  const std::vector<const pair_under_test *> sources = pairs_to_utf8();
  for (const char *target : source_choosing_targets)
    for (const corpus_input &input : corpus_of(target)) {
      const pair_under_test &source = *sources[first_byte(input) % sources.size()];
      const bool there = &source == &pair;
      const bool back = pair.from == source.to && pair.to == source.from;
      if (there || back)
        chosen.push_back(input);
    }
  return chosen;
}

class fuzz_corpora : public ::testing::TestWithParam<pair_kernel> {
protected:
  void SetUp() override { force_kernel(*pair().kernels, GetParam().kernel); }
  void TearDown() override { pair().kernels->choose_best(); }
  const pair_under_test &pair() const { return *GetParam().pair; }
};

TEST_P(fuzz_corpora, both_instances_agree_on_every_input) {
  const std::vector<corpus_input> inputs = inputs_for(pair());
  ASSERT_FALSE(inputs.empty()) << pair().name << ": no input of the corpora chooses it";
  for (const corpus_input &input : inputs)
    for (const mode m : modes)
      for (const size_t room : rooms) {
        twin_states twins(m.flags, m.string_mode, pair().twins);
        run_to_the_end(twins, input.bytes, room,
                       input.where + ", flags " + std::to_string(m.flags) +
                           (m.string_mode ? " string mode" : "") + ", room " +
                           std::to_string(room));
        if (HasFatalFailure())
          return;
      }
}

INSTANTIATE_TEST_SUITE_P(fast_path, fuzz_corpora, ::testing::ValuesIn(every_kernel_of_every_pair()),
                         pair_kernel_name);

} // namespace
