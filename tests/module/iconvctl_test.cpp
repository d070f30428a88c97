// Control requests through _icv_iconvctl: the seven requests, unknown request numbers, and null
// handles or arguments, which are refused before the request number is looked at.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

// The start value of -7 is one that no test here expects, so a request that returns 0 without
// storing an answer fails the caller's comparison.
int32_t get(handle &h, int request) {
  int32_t value = -7;
  EXPECT_EQ(h.control(request, &value), 0) << "request " << request;
  return value;
}

void set(handle &h, int request, int32_t value) {
  EXPECT_EQ(h.control(request, &value), 0) << "request " << request;
}

// Takes the descriptor as a plain pointer, so that a test can pass null where a handle object
// would supply its own. The error is not returned, so callers clear errno first and read it
// afterwards.
int raw_control(void *cd, int request, void *arg) {
  return gb18030_utf8().entry().iconvctl(cd, request, arg);
}

} // namespace

// Bit 31 makes the value negative as an int32_t, so the round trip also shows that the sign bit is
// neither refused nor cut off. Clearing transliteration afterwards must take away that one flag
// and leave the other three bits, the top one included.
TEST(iconvctl, set_flags_stores_all_32_bits_and_get_flags_reads_them_back) {
  handle h(gb18030_utf8());
  const int32_t flags =
      static_cast<int32_t>(0x80000000u | CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_TRANSLIT_NON_ID);
  set(h, CTL_SET_FLAGS, flags);
  EXPECT_EQ(get(h, CTL_GET_FLAGS), flags);
  set(h, CTL_SET_TRANSLIT, 0);
  EXPECT_EQ(get(h, CTL_GET_FLAGS), flags & ~CONV_TRANSLIT_NON_ID);
}

// The handle starts with CONV_SKIP_NUL so that both directions can be seen to leave an unrelated
// flag alone. The argument 2 counts only as non-zero: reading the setting back gives 1, not the
// number that was passed.
TEST(iconvctl, set_discard_with_any_non_zero_value_sets_both_drop_flags) {
  handle h(gb18030_utf8(), CONV_SKIP_NUL);
  set(h, CTL_SET_DISCARD, 2);
  EXPECT_EQ(get(h, CTL_GET_FLAGS), CONV_SKIP_NUL | CONV_DROP_ILLEGAL | CONV_DROP_NON_ID);
  EXPECT_EQ(get(h, CTL_GET_DISCARD), 1);
  set(h, CTL_SET_DISCARD, 0);
  EXPECT_EQ(get(h, CTL_GET_FLAGS), CONV_SKIP_NUL);
  EXPECT_EQ(get(h, CTL_GET_DISCARD), 0);
}

TEST(iconvctl, get_discard_reports_either_drop_flag) {
  handle h(gb18030_utf8());
  set(h, CTL_SET_FLAGS, CONV_DROP_NON_ID);
  EXPECT_EQ(get(h, CTL_GET_DISCARD), 1);
  set(h, CTL_SET_FLAGS, CONV_DROP_ILLEGAL);
  EXPECT_EQ(get(h, CTL_GET_DISCARD), 1);
  set(h, CTL_SET_FLAGS, ~(CONV_DROP_ILLEGAL | CONV_DROP_NON_ID));
  // The value just stored has every bit set but the two drop flags, so 0 here shows that no other
  // flag counts as discarding.
  EXPECT_EQ(get(h, CTL_GET_DISCARD), 0);
}

TEST(iconvctl, set_translit_changes_only_the_transliteration_flag) {
  handle h(gb18030_utf8(), CONV_HEX_ILLEGAL);
  EXPECT_EQ(get(h, CTL_GET_TRANSLIT), 0);
  set(h, CTL_SET_TRANSLIT, -5);
  // Although -5 has many bits set, it adds just one flag to those the handle was opened with.
  EXPECT_EQ(get(h, CTL_GET_FLAGS), CONV_HEX_ILLEGAL | CONV_TRANSLIT_NON_ID);
  EXPECT_EQ(get(h, CTL_GET_TRANSLIT), 1);
  set(h, CTL_SET_FLAGS, ~CONV_TRANSLIT_NON_ID);
  EXPECT_EQ(get(h, CTL_GET_TRANSLIT), 0);
}

TEST(iconvctl, get_reserved_yields_zero_on_every_handle) {
  handle plain(gb18030_utf8());
  // With all flag bits set, a zero answer cannot be a copy of the flags.
  handle all_bits(gb18030_utf8(), -1);
  EXPECT_EQ(get(plain, CTL_GET_RESERVED), 0);
  EXPECT_EQ(get(all_bits, CTL_GET_RESERVED), 0);
}

TEST(iconvctl, request_outside_one_to_seven_is_enotsup_and_leaves_the_flags) {
  // 0 and 8 are the direct neighbours of the valid range.
  for (int request : {0, 8, -1, 1000}) {
    handle h(gb18030_utf8(), CONV_HEX_ILLEGAL);
    int32_t value = 1;
    int error = 0;
    EXPECT_EQ(h.control(request, &value, &error), -1) << "request " << request;
    EXPECT_EQ(error, ENOTSUP) << "request " << request;
    EXPECT_EQ(value, 1) << "request " << request;
    EXPECT_EQ(get(h, CTL_GET_FLAGS), CONV_HEX_ILLEGAL) << "request " << request;
  }
}

TEST(iconvctl, null_handle_is_ebadf_before_the_request_number_is_looked_at) {
  // A live handle answers 0 and 8 with ENOTSUP, so EBADF for them proves that the handle is
  // checked first. The int{} conversions give the braced list a single element type.
  for (int request : {int{CTL_GET_FLAGS}, int{CTL_SET_FLAGS}, 0, 8}) {
    int32_t value = 5;
    errno = 0;
    EXPECT_EQ(raw_control(nullptr, request, &value), -1) << "request " << request;
    EXPECT_EQ(errno, EBADF) << "request " << request;
    EXPECT_EQ(value, 5);
  }
}

TEST(iconvctl, null_argument_is_einval_before_the_request_number_is_looked_at) {
  handle h(gb18030_utf8(), CONV_SKIP_NUL);
  for (int request : {int{CTL_GET_FLAGS}, int{CTL_SET_FLAGS}, int{CTL_GET_RESERVED}, 0, 8}) {
    int error = 0;
    EXPECT_EQ(h.control(request, nullptr, &error), -1) << "request " << request;
    EXPECT_EQ(error, EINVAL) << "request " << request;
  }
  // The loop included a set request with a null argument, which must not have changed the flags.
  EXPECT_EQ(get(h, CTL_GET_FLAGS), CONV_SKIP_NUL);
}

TEST(iconvctl, null_handle_and_argument_is_ebadf) {
  errno = 0;
  EXPECT_EQ(raw_control(nullptr, CTL_GET_FLAGS, nullptr), -1);
  EXPECT_EQ(errno, EBADF);
}
