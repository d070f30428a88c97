// Allocation failures of the module, injected one at a time: every allocation that an open makes
// (the state, the UTF-8 side's private record) is made to fail in turn. Each failure must give -1
// and ENOMEM, leave nothing of the module's allocated and the transliteration library not loaded,
// and the next open must work. Conversions must allocate nothing at all.
#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/module_under_test.h"
#include "tests/support/allocation_fake.h"

namespace {

bool translit_library_loaded() {
  void *dl = dlopen(ICV_TRANSLIT_FILE, RTLD_LAZY | RTLD_NOLOAD);
  if (dl == nullptr)
    return false;
  dlclose(dl);
  return true;
}

class allocation_failure : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(allocation_fake::watch_object_containing(
        reinterpret_cast<const void *>(module_under_test().open_attr)))
        << "module not among the loaded";
  }
  void TearDown() override { allocation_fake::fail_none(); }
};

// Text that reaches every path a handle of the module has: Chinese, four-byte codes, an unmapped
// and a malformed unit, NUL, an escape and one cut at the end.
constexpr char sample_units[] = "\xD6\xD0\xCE\xC4 A\x81\x30\x81\x30\x84\x31\xA5\x30\x80\x81\x20"
                                "\x00IL--41 NI--C3 IL-";
const std::string sample_text(sample_units, sizeof sample_units - 1);

TEST_F(allocation_failure, the_open_allocates_the_state_and_the_private_record) {
  allocation_fake::fail_none();
  generic_state *cd = module_under_test().open_attr(0, nullptr);
  ASSERT_NE(cd, ICV_INVALID_HANDLE);
  EXPECT_GE(allocation_fake::allocations(), 2u);
  EXPECT_TRUE(translit_library_loaded());
  module_under_test().close(cd);
  EXPECT_EQ(allocation_fake::live(), 0u);
  EXPECT_FALSE(translit_library_loaded());
}

TEST_F(allocation_failure, each_failing_allocation_of_an_open_gives_enomem_and_leaves_nothing) {
  allocation_fake::fail_none();
  generic_state *probe = module_under_test().open_attr(0, nullptr);
  ASSERT_NE(probe, ICV_INVALID_HANDLE);
  const size_t allocations_of_an_open = allocation_fake::allocations();
  module_under_test().close(probe);
  ASSERT_GE(allocations_of_an_open, 2u);

  for (size_t k = 1; k <= allocations_of_an_open; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    allocation_fake::fail_nth(k);
    errno = 0;
    generic_state *cd = module_under_test().open_attr(CONV_SUBST_INVALID, nullptr);
    const int error = errno;
    allocation_fake::fail_none();
    EXPECT_EQ(cd, ICV_INVALID_HANDLE);
    EXPECT_EQ(error, ENOMEM);
    EXPECT_EQ(allocation_fake::live(), 0u);
    EXPECT_FALSE(translit_library_loaded());

    generic_state *next = module_under_test().open_attr(0, nullptr);
    ASSERT_NE(next, ICV_INVALID_HANDLE) << "the open after a failed one works";
    module_under_test().close(next);
    EXPECT_EQ(allocation_fake::live(), 0u);
  }
}

TEST_F(allocation_failure, each_failing_allocation_of_a_string_conversion_gives_enomem) {
  allocation_fake::fail_none();
  std::vector<char> out(256);
  size_t in_left = 1;
  size_t room = out.size();
  ASSERT_EQ(module_under_test().iconvstr("A", &in_left, out.data(), &room, 0), 0u);
  const size_t allocations_of_a_string_conversion = allocation_fake::allocations();
  ASSERT_GE(allocations_of_a_string_conversion, 2u);

  for (size_t k = 1; k <= allocations_of_a_string_conversion; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    allocation_fake::fail_nth(k);
    in_left = sample_text.size();
    room = out.size();
    errno = 0;
    const size_t result =
        module_under_test().iconvstr(sample_text.data(), &in_left, out.data(), &room, 0);
    const int error = errno;
    allocation_fake::fail_none();
    EXPECT_EQ(result, static_cast<size_t>(-1));
    EXPECT_EQ(error, ENOMEM);
    EXPECT_EQ(in_left, sample_text.size()) << "nothing consumed";
    EXPECT_EQ(room, out.size()) << "nothing written";
    EXPECT_EQ(allocation_fake::live(), 0u);
    EXPECT_FALSE(translit_library_loaded());
  }
}

TEST_F(allocation_failure, conversions_and_resets_allocate_nothing_with_any_flags) {
  // Every combination of the flags: the next subset of every_flag, until it wraps round to 0.
  int handle_flags = 0;
  do {
    SCOPED_TRACE("flags " + std::to_string(handle_flags));
    generic_state *cd = module_under_test().open_attr(handle_flags, nullptr);
    ASSERT_NE(cd, ICV_INVALID_HANDLE);
    // Any allocation from here on fails, and is counted.
    allocation_fake::fail_all();
    std::vector<char> out(1024);
    const char *in = sample_text.data();
    size_t in_left = sample_text.size();
    while (in_left > 0) {
      char *out_ptr = out.data();
      size_t room = 32; // small pieces, so that E2BIG comes up, yet room for the longest one
      const size_t before = in_left;
      const size_t result = module_under_test().iconv(cd, &in, &in_left, &out_ptr, &room);
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        if (in_left == before)
          break; // EILSEQ or EINVAL where no flag settles the unit
      }
    }
    char *out_ptr = out.data();
    size_t room = out.size();
    module_under_test().iconv(cd, nullptr, nullptr, &out_ptr, &room);
    module_under_test().iconv(cd, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(allocation_fake::allocations(), 0u);
    allocation_fake::fail_none();
    module_under_test().close(cd);
    EXPECT_EQ(allocation_fake::live(), 0u);
    handle_flags = ((handle_flags | ~every_flag) + 1) & every_flag;
  } while (handle_flags != 0);
}

} // namespace
