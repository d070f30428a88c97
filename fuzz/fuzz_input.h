// Splits one fuzz input into the choices that drive a target (flags, output room, split points)
// and the bytes that are converted. Choices are taken from the front; once the input is used up
// every further choice is 0, so any input, even an empty one, drives the target to the end.
#pragma once

#include <cstddef>
#include <cstdint>

class fuzz_input {
public:
  fuzz_input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  // The next byte as a choice, or 0 when none is left.
  uint8_t take_byte() {
    if (size_ == 0)
      return 0;
    --size_;
    return *data_++;
  }

  // The next two bytes, little-endian.
  uint16_t take_u16() {
    const unsigned low = take_byte();
    return static_cast<uint16_t>(low | (unsigned{take_byte()} << 8));
  }

  // The next four bytes, little-endian.
  uint32_t take_u32() {
    const uint32_t low = take_u16();
    return low | (uint32_t{take_u16()} << 16);
  }

  // Everything not yet taken: the text to convert.
  const uint8_t *rest() const { return data_; }
  size_t rest_size() const { return size_; }

private:
  const uint8_t *data_;
  size_t size_;
};
