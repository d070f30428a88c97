/*
 * Checks how init_unicode_udata creates and resets the record behind a caller's pointer: an empty
 * pointer gets an allocated record, a filled one keeps its record. The fixture counts allocations
 * through allocation_fake and can make one fail, and each test frees the record it obtained.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "encodings/utf8/utf8.h"
#include "tests/support/allocation_fake.h"

namespace {

struct record_words {
  uint32_t first;
  uint32_t second;
};

// Copies the bytes out, so the tests need not know the record's real type.
record_words read_record(const void *udata) {
  record_words w{};
  std::memcpy(&w, udata, sizeof w);
  return w;
}

// Watches the allocations of the test program, into which the UTF-8 code is linked.
class utf8_udata : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(allocation_fake::watch_object_containing(
        reinterpret_cast<const void *>(&init_unicode_udata)));
  }
  // Runs after a failed assertion too, so watching does not carry over into the next test.
  void TearDown() override { allocation_fake::stop(); }
};

} // namespace

TEST_F(utf8_udata, empty_pointer_gets_a_new_record_with_the_low_twelve_bits_clear) {
  void *udata = nullptr;
  const size_t before = allocation_fake::allocations();
  ASSERT_EQ(init_unicode_udata(&udata), 1);
  EXPECT_EQ(allocation_fake::allocations(), before + 1);
  ASSERT_NE(udata, nullptr);
  EXPECT_EQ(read_record(udata).first & 0xFFFu, 0u);
  std::free(udata);
}

TEST_F(utf8_udata, second_call_reuses_the_record_and_only_clears_the_twelve_bits) {
  void *udata = nullptr;
  ASSERT_EQ(init_unicode_udata(&udata), 1);
  void *const record = udata;
  // All ones in the first word show which bits a reset clears: 0xFFFFFFFF becomes 0xFFFFF000. The
  // second word must survive unchanged.
  const record_words dirty{0xFFFFFFFFu, 0x12345678u};
  std::memcpy(udata, &dirty, sizeof dirty);

  const size_t before = allocation_fake::allocations();
  ASSERT_EQ(init_unicode_udata(&udata), 1);
  EXPECT_EQ(allocation_fake::allocations(), before); // nothing allocated at a reset
  EXPECT_EQ(udata, record);
  const record_words after = read_record(udata);
  EXPECT_EQ(after.first, 0xFFFFF000u);
  EXPECT_EQ(after.second, 0x12345678u);
  std::free(udata);
}

TEST_F(utf8_udata, failed_allocation_gives_enomem_and_leaves_the_pointer_empty) {
  void *udata = nullptr;
  errno = 0;
  // Fails just the next watched allocation, so the retry below succeeds without disarming it.
  allocation_fake::fail_nth(1);
  const size_t before = allocation_fake::allocations();
  EXPECT_EQ(init_unicode_udata(&udata), -1);
  EXPECT_EQ(allocation_fake::allocations(),
            before + 1); // the failure came from the record's allocation
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(udata, nullptr);

  // The next attempt, with the allocator working again, succeeds.
  ASSERT_EQ(init_unicode_udata(&udata), 1);
  EXPECT_NE(udata, nullptr);
  std::free(udata);
}
