// The module of every pair of the tree (icv_add_pair, cmake/icv_module.cmake), loaded from its
// file through the host layer: the tests that every pair gets run on each. The list is made by
// tests/module/CMakeLists.txt from the pairs (pairs_under_test.cpp.in).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/icv_host.h"

struct module_under_test {
  std::string name; // the pair's folder, gb18030_utf8
  std::string from; // the charsets of the module's file name
  std::string to;
  std::string directory; // where the module is

  // The module, loaded once for the whole test program.
  [[nodiscard]] const icv_host::module &module() const;
};

const std::vector<module_under_test> &modules_under_test();

inline void PrintTo(const module_under_test &m, std::ostream *os) {
  *os << m.name;
}

inline std::string module_test_name(const ::testing::TestParamInfo<module_under_test> &info) {
  return info.param.name;
}
