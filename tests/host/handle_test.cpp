#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "host/icv_host.h"
#include "tests/host/fixture_counters.h"

using icv_host::handle;
using icv_host::module;

namespace {

class host_handle : public ::testing::Test {
protected:
  const module m = module::load(FIXTURE_MODULE_DIR, "FIXTURE", "COPY");
  // Must stay declared after m: members are initialised in declaration order, and this one needs
  // m's path.
  const fixture_counters counters{m.path().c_str()};
};

} // namespace

TEST_F(host_handle, destructor_closes_the_handle_exactly_once) {
  const int opens = counters.opens();
  const int closes = counters.closes();
  {
    handle h(m);
    EXPECT_EQ(counters.opens(), opens + 1);
    EXPECT_EQ(counters.closes(), closes);
  }
  EXPECT_EQ(counters.closes(), closes + 1);
  EXPECT_EQ(counters.double_closes(), 0);
}

TEST_F(host_handle, moved_from_handle_does_not_close) {
  const int closes = counters.closes();
  {
    handle first(m);
    void *const cd = first.raw();
    handle second(std::move(first));
    EXPECT_EQ(second.raw(), cd);
    EXPECT_EQ(first.raw(), nullptr); // the moved-from handle holds nothing
  }
  EXPECT_EQ(counters.closes(), closes + 1);
  EXPECT_EQ(counters.double_closes(), 0);
}

TEST_F(host_handle, move_assignment_closes_the_replaced_handle_once) {
  const int closes = counters.closes();
  {
    handle target(m);
    handle source(m);
    void *const cd = source.raw();
    // Target's first handle is closed here; at the end of the scope source is empty and target
    // closes the one it took over, two closes for two opens.
    target = std::move(source);
    EXPECT_EQ(counters.closes(), closes + 1);
    EXPECT_EQ(target.raw(), cd);
  }
  EXPECT_EQ(counters.closes(), closes + 2);
  EXPECT_EQ(counters.double_closes(), 0);
}

TEST_F(host_handle, open_with_flags_goes_through_open_attr) {
  handle h(m, CONV_TRANSLIT_NON_ID | CONV_SKIP_NUL);
  int32_t flags = 0;
  EXPECT_EQ(h.control(CTL_GET_FLAGS, &flags), 0);
  EXPECT_EQ(flags, CONV_TRANSLIT_NON_ID | CONV_SKIP_NUL);
}

TEST_F(host_handle, failed_open_throws_system_error_with_the_open_errno) {
  counters.fail_next_open(ENOMEM);
  const int closes = counters.closes();
  try {
    handle h(m);
    FAIL() << "the open did not fail";
  } catch (const std::system_error &e) {
    EXPECT_EQ(e.code(), std::errc::not_enough_memory);
  }
  // The invalid handle that a failed open returns must not be passed to close.
  EXPECT_EQ(counters.closes(), closes);
}

TEST_F(host_handle, convert_reports_the_entry_point_result_and_errno) {
  handle h(m);
  const std::string input = "abcdef";
  const char *in = input.data();
  size_t inleft = input.size();
  char output[4];
  char *out = output;
  size_t outleft = sizeof output;
  const icv_host::call_result r = h.convert(&in, &inleft, &out, &outleft);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.error, E2BIG);
  EXPECT_EQ(inleft, 2u);
  EXPECT_EQ(outleft, 0u);
  EXPECT_EQ(std::string(output, 4), "abcd");

  char rest[4];
  out = rest;
  outleft = sizeof rest;
  const icv_host::call_result done = h.convert(&in, &inleft, &out, &outleft);
  EXPECT_FALSE(done.failed());
  EXPECT_EQ(done.error, 0);
  EXPECT_EQ(std::string(rest, 2), "ef");
}

TEST_F(host_handle, both_resets_reach_the_entry_point_as_a_null_input) {
  handle h(m);
  const int resets = counters.resets();
  EXPECT_FALSE(h.reset().failed());
  char output[4];
  char *out = output;
  size_t outleft = sizeof output;
  EXPECT_FALSE(h.reset(&out, &outleft).failed());
  EXPECT_EQ(counters.resets(), resets + 2);
}

TEST_F(host_handle, failed_control_request_reports_errno) {
  handle h(m);
  int32_t value = 0;
  int error = 0;
  EXPECT_EQ(h.control(CTL_SET_FLAGS, &value, &error), -1);
  EXPECT_EQ(error, ENOTSUP);
  EXPECT_EQ(h.control(CTL_GET_FLAGS, &value, &error), 0);
  // The successful request has to overwrite the ENOTSUP left in error by the refused one.
  EXPECT_EQ(error, 0);
}

TEST_F(host_handle, convert_string_passes_the_flags_and_updates_both_lengths) {
  const char input[] = "xyz";
  size_t inlen = 3;
  char output[8];
  size_t outlen = sizeof output;
  const icv_host::call_result r =
      icv_host::convert_string(m, input, &inlen, output, &outlen, CONV_SKIP_NUL);
  EXPECT_EQ(r.value, static_cast<size_t>(CONV_SKIP_NUL));
  EXPECT_EQ(inlen, 0u);
  EXPECT_EQ(outlen, sizeof output - 3);
  EXPECT_EQ(std::memcmp(output, "xyz", 3), 0);
}
