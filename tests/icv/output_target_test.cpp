/*
 * Checks which path names icv::descriptor_named takes for a descriptor of this very process,
 * giving its number, and which it answers with -1.
 */
#include "output_target.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(icv_output_target, names_of_this_process_descriptors_are_recognised) {
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  // Repeated slashes and "." parts do not matter, but the number must be plain digits that end the
  // name.
  const std::pair<std::string, int> cases[] = {
      {"/dev/stdin", 0},  {"/dev/stdout", 1},       {"/dev/stderr", 2},
      {"/dev/fd/5", 5},   {"/proc/self/fd/12", 12}, {"/proc/thread-self/fd/3", 3},
      {own + "4", 4},     {"/dev/./stdout", 1},     {"//dev//fd//7", 7},
      {"/dev/fd/x", -1},  {"/dev/fd/", -1},         {"/dev/fd/+1", -1},
      {"/dev/fd/-1", -1}, {"/dev/stdout2", -1},     {"/proc/self/fd/1/x", -1},
      {"stdout", -1}, // relative to a directory that is not /dev
  };
  for (const auto &[name, fd] : cases)
    EXPECT_EQ(icv::descriptor_named(name), fd) << name;
}

TEST(icv_output_target, another_process_descriptors_are_a_file_like_any_other) {
  // Process 1 may be the test itself, so the pid is chosen to differ from its own.
  const pid_t other = ::getpid() == 1 ? 2 : 1;
  EXPECT_EQ(icv::descriptor_named("/proc/" + std::to_string(other) + "/fd/1"), -1);
}

} // namespace
