// The open's failure paths: when the state or the UTF-8 private record cannot be allocated, the
// open returns -1 with ENOMEM and leaves nothing allocated or loaded. The module is the copy
// that finds the transliteration library, so that there is a library that could stay loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/module/loaded_module.h"
#include "tests/support/allocation_fake.h"

using namespace icv_host;

namespace {

void *const invalid_handle = reinterpret_cast<void *>(static_cast<intptr_t>(-1));

bool translit_loaded() {
  void *dl = dlopen(ICV_TEST_TRANSLIT_PRESENT, RTLD_LAZY | RTLD_NOLOAD);
  if (dl == nullptr)
    return false;
  dlclose(dl);
  return true;
}

class open_failure : public ::testing::Test {
protected:
  open_failure() {
    EXPECT_TRUE(allocation_fake::watch_object_containing(reinterpret_cast<void *>(m.entry().open)));
  }
  ~open_failure() override { allocation_fake::stop(); }

  const module m = module::load_file(ICV_TEST_MODULE_TRANSLIT_PRESENT);
};

} // namespace

TEST_F(open_failure, open_and_close_leave_nothing_allocated_or_loaded) {
  void *cd = m.entry().open();
  ASSERT_NE(cd, invalid_handle);
  EXPECT_GT(allocation_fake::live(), 0u);
  EXPECT_TRUE(translit_loaded());
  m.entry().close(cd);
  EXPECT_EQ(allocation_fake::live(), 0u);
  EXPECT_FALSE(translit_loaded());
}

// The first allocation of the open is the state, the second the UTF-8 private record.
TEST_F(open_failure, failed_allocation_makes_open_fail_with_enomem_and_leave_nothing) {
  for (size_t n : {1u, 2u}) {
    allocation_fake::fail_nth(n);
    errno = 0;
    EXPECT_EQ(m.entry().open(), invalid_handle) << "allocation " << n;
    EXPECT_EQ(errno, ENOMEM) << "allocation " << n;
    EXPECT_EQ(allocation_fake::live(), 0u) << "allocation " << n;
    EXPECT_FALSE(translit_loaded()) << "allocation " << n;
  }
}

TEST_F(open_failure, failed_allocation_makes_open_attr_fail_with_enomem) {
  for (size_t n : {1u, 2u}) {
    allocation_fake::fail_nth(n);
    errno = 0;
    EXPECT_EQ(m.entry().open_attr(CONV_HEX_ILLEGAL, nullptr), invalid_handle) << "allocation " << n;
    EXPECT_EQ(errno, ENOMEM) << "allocation " << n;
    EXPECT_EQ(allocation_fake::live(), 0u) << "allocation " << n;
    EXPECT_FALSE(translit_loaded()) << "allocation " << n;
  }
}

TEST_F(open_failure, string_conversion_without_a_handle_is_enomem_and_converts_nothing) {
  for (size_t n : {1u, 2u}) {
    allocation_fake::fail_nth(n);
    const char input[] = "AB";
    char out[8];
    size_t in_left = 2;
    size_t out_left = sizeof out;
    errno = 0;
    EXPECT_EQ(m.entry().iconvstr(input, &in_left, out, &out_left, 0), static_cast<size_t>(-1));
    EXPECT_EQ(errno, ENOMEM) << "allocation " << n;
    EXPECT_EQ(in_left, 2u);
    EXPECT_EQ(out_left, sizeof out);
    EXPECT_EQ(allocation_fake::live(), 0u) << "allocation " << n;
    EXPECT_FALSE(translit_loaded()) << "allocation " << n;
  }
}

TEST_F(open_failure, host_handle_reports_the_failed_open_as_enomem) {
  allocation_fake::fail_nth(2);
  try {
    handle h(m);
    FAIL() << "the open did not fail";
  } catch (const std::system_error &e) {
    EXPECT_EQ(e.code(), std::errc::not_enough_memory);
  }
  EXPECT_EQ(allocation_fake::live(), 0u);
}
