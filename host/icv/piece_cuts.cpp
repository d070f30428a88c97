/*
 * Tries cut positions from the end of a block backwards and takes the first one that passes the
 * byte rule and, where escapes are restored, the escape test. The rule is chosen by the
 * classifier's address: UTF-8 looks back for a lead byte, any other source compares one byte with
 * its bound.
 */
#include "piece_cuts.h"

#include "escape_lookalike.h"
#include "utf8_units.h"

namespace icv {

namespace {

// The length that a UTF-8 lead byte announces; 0 for a byte that leads nothing.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

bool utf8_cut(std::span<const unsigned char> before) {
  const std::size_t n = before.size();
  if (before.back() < 0x80)
    return true;
  // After E2 82 AC the lead is met at back 3 and announces 3, a cut; after E2 82 it is met at 2,
  // no cut.
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned char b = before[n - back];
    if ((b & 0xC0) != 0x80)
      return utf8_length(b) == back;
  }
  return false;
}

} // namespace

bool has_cut_rule(const source_classifier &units) {
  return &units == &utf8_classifier() || units.unit_ending_bound() != 0;
}

std::size_t last_cut(std::span<const unsigned char> bytes, std::size_t first,
                     const source_classifier &units, bool escapes) {
  const bool utf8 = &units == &utf8_classifier();
  // Stopping above 0 keeps before.back() off an empty span when first is 0.
  for (std::size_t c = bytes.size(); c >= first && c > 0; --c) {
    const std::span<const unsigned char> before = bytes.first(c);
    if (!(utf8 ? utf8_cut(before) : before.back() < units.unit_ending_bound()))
      continue;
    if (escapes && escape_start_at_end(before) != c)
      continue;
    return c;
  }
  return 0;
}

} // namespace icv
