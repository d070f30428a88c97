// Finds text in the input that reads as a hexadecimal escape: "IL--" or "NI--" followed by two
// hexadecimal digits of either case, the six characters that --unhex turns into one byte. Output
// written with --hex mixes such text with the escapes written for illegal input and for
// characters without a code in the target, and converting it back could not tell them apart. The
// match runs over characters, so it may span input chunks; a multi-byte character or an illegal
// unit breaks it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "source_classifier.h"

namespace icv {

// Where the start of an escape at the end of text begins ("IL--4" of "abcIL--4"), so that a
// handle that restores escapes is not left holding it at the end of a call; text.size() when
// text ends in none.
std::size_t escape_start_at_end(std::span<const unsigned char> text);

class escape_lookalike_finder {
public:
  // Characters are measured as the source's classifier measures them.
  explicit escape_lookalike_finder(const source_classifier &units) : units_(&units) {}

  // Moves over converted input that starts at the given offset in its file. Returns the offset
  // of the "I" of the first escape completed in it, if any.
  std::optional<std::uint64_t> advance_text(std::span<const unsigned char> bytes,
                                            std::uint64_t offset);
  // Moves over an illegal unit, which no escape contains.
  void advance_illegal() { matched_ = {}; }
  // The first four characters of the escape found last: "IL--" or "NI--".
  std::string_view found_prefix() const { return found_; }

private:
  static constexpr std::size_t prefixes = 2;

  const source_classifier *units_;
  std::array<std::size_t, prefixes> matched_{}; // characters of each escape matched so far
  std::array<std::uint64_t, prefixes> start_{}; // offset of each escape's first character
  std::string_view found_;
};

} // namespace icv
