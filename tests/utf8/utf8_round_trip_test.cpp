#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encodings/utf8/utf8.h"

namespace {

// Writes the value, then reads the written bytes back from an area of exactly their size.
void expect_round_trip(uint32_t value) {
  generic_state st{};
  unsigned char form[6];
  const int written = utf8_desc.output_char(&st, value, form, sizeof form);
  ASSERT_GT(written, 0) << "value 0x" << std::hex << value;
  std::vector<unsigned char> exact(form, form + written);
  uint32_t inc = ~value;
  ASSERT_EQ(read_utf8_char(&st, exact.data(), exact.size(), &inc), written)
      << "value 0x" << std::hex << value;
  ASSERT_EQ(st._errno, 0) << "value 0x" << std::hex << value;
  ASSERT_EQ(inc, value);
}

} // namespace

TEST(utf8_round_trip, reader_gives_back_every_value_up_to_0x10ffff) {
  for (uint32_t value = 0; value <= 0x10FFFF; ++value)
    expect_round_trip(value);
}

TEST(utf8_round_trip, reader_gives_back_values_around_every_power_of_two_up_to_0x7fffffff) {
  // Each form ends just below a power of two; one below, at and above every power of two covers
  // both ends of every form and each bit of the value in every byte position.
  for (unsigned bit = 0; bit < 31; ++bit) {
    const uint32_t power = uint32_t{1} << bit;
    expect_round_trip(power - 1);
    expect_round_trip(power);
    expect_round_trip(power + 1);
    expect_round_trip(power | (power - 1)); // all bits up to and including this one
  }
  expect_round_trip(0x7FFFFFFF);
  expect_round_trip(0x55555555);
  expect_round_trip(0x2AAAAAAA);
}

TEST(utf8_round_trip, reader_gives_back_a_stride_through_all_31_bit_values) {
  // A prime stride reaches every form length and many bit patterns in each.
  for (uint64_t value = 0x110000; value <= 0x7FFFFFFF; value += 4099)
    expect_round_trip(static_cast<uint32_t>(value));
}
