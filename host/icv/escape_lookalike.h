// Finds text in the input that reads as a hexadecimal escape: "IL--" followed by two hexadecimal
// digits of either case, the six characters that --unhex turns into one byte. Output written
// with --hex mixes such text with the escapes written for illegal input, and converting it back
// could not tell the two apart. The match runs over characters, so it may span input chunks;
// a multi-byte character or an illegal unit breaks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "source_classifier.h"

namespace icv {

class escape_lookalike_finder {
public:
  // Characters are measured as the source's classifier measures them.
  explicit escape_lookalike_finder(const source_classifier &units) : units_(&units) {}

  // Moves over converted input that starts at the given offset in its file. Returns the offset
  // of the "I" of the first escape completed in it, if any.
  std::optional<std::uint64_t> advance_text(std::span<const unsigned char> bytes,
                                            std::uint64_t offset);
  // Moves over an illegal unit, which no escape contains.
  void advance_illegal() { matched_ = 0; }

private:
  const source_classifier *units_;
  std::size_t matched_ = 0; // characters of the escape matched so far
  std::uint64_t start_ = 0; // offset of the escape's "I"
};

} // namespace icv
