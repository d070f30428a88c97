// The cases that the kernel tests of a pair take from its source encoding (kernel_test.cpp): its
// plain characters of every shape a block sees, what ends a plain run, the modes and backgrounds
// the enders are tried in, the characters cut at the end of an input and one text of every code.
// Every pair whose source is one of these gets its kernel tests by naming the source.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "tests/fast_path/kernel_cases.h"

namespace fast_path_test {

struct source_cases {
  kernel_texts texts;
  std::span<const mode> modes;
  std::span<const background> backgrounds;
  size_t max_at;                     // the enders after 0 to max_at characters
  std::array<size_t, 5> rooms;       // around the most that a block of the source's kernels writes
  std::span<const std::string> cuts; // a character cut after each of its bytes
  size_t cut_after_from;             // cut after from..to characters of text
  size_t cut_after_to;
  std::string (*every_code)(); // every code of the source in order, ASCII now and then
  unsigned random_seeds;
  size_t random_max_room;
};

// The cases of a pair's source by the names of its charsets in a module's file name (GB18030, the
// editions with every plane GB18030-2005 and GB18030-2022, GBK, GB2312, UTF-8, which is read
// strictly, whose four-byte forms are plain into an edition with every plane and whose characters
// without a two-byte code end a run into GBK or GB2312); null for a source that has none.
const source_cases *source_cases_of(const std::string &from, const std::string &to);

} // namespace fast_path_test
