// The pairs of the tree (icv_add_pair, cmake/icv_module.cmake), each with its instance, its kernel
// table and the cases of its source encoding: the tests that every pair gets run on each of them.
// The list is made by tests/fast_path/CMakeLists.txt from the pairs (pairs_under_test.cpp.in).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv_kernels.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/source_cases.h"
#include "tests/fast_path/twin_states.h"

namespace fast_path_test {

struct pair_under_test {
  std::string name; // the pair's folder, gb18030_utf8
  std::string from; // the charsets of the module's file name
  std::string to;
  twin_pair twins; // its descriptors and instance
  generic_engine::kernel_table *kernels;
  const source_cases *cases; // null when its source has none
};

const std::vector<pair_under_test> &pairs_under_test();

// In test names and failure messages.
inline void PrintTo(const pair_under_test *pair, std::ostream *os) {
  *os << pair->name;
}

// A pair and one kernel of its table: the parameter of tests that run on each kernel of each pair.
struct pair_kernel {
  const pair_under_test *pair;
  std::string kernel;
};

inline std::vector<pair_kernel> every_kernel_of_every_pair() {
  std::vector<pair_kernel> all;
  for (const pair_under_test &pair : pairs_under_test())
    for (const std::string &name : kernel_names(*pair.kernels))
      all.push_back({&pair, name});
  return all;
}

// In test names and failure messages.
inline void PrintTo(const pair_kernel &p, std::ostream *os) {
  *os << p.pair->name << ", kernel " << p.kernel;
}

inline std::string pair_kernel_name(const ::testing::TestParamInfo<pair_kernel> &info) {
  return info.param.pair->name + "_" + info.param.kernel;
}

} // namespace fast_path_test
