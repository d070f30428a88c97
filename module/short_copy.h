// Short copies of exactly their length, for the vector blocks of both directions, which put
// together what they write in a vector and store only the bytes that they take.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace pairs {

// Copies n bytes (from 2 to 24) from in to out with two overlapping copies of a fixed size, so
// that nothing after out[n - 1] changes: what a block stores when it takes only some of its codes.
[[gnu::always_inline]] inline void copy_short(unsigned char *out, const unsigned char *in,
                                              size_t n) {
  const auto copy_pair = [&](auto size) {
    std::memcpy(out, in, size);
    std::memcpy(out + n - size, in + n - size, size);
  };
  if (n >= 16)
    copy_pair(std::integral_constant<size_t, 16>{});
  else if (n >= 8)
    copy_pair(std::integral_constant<size_t, 8>{});
  else if (n >= 4)
    copy_pair(std::integral_constant<size_t, 4>{});
  else
    copy_pair(std::integral_constant<size_t, 2>{});
}

} // namespace pairs
