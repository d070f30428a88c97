// The cases that every pair's kernel tests run, against the generic instance (twin_states.h): a
// pair's plain characters and the things that end a plain run, put together into long texts so
// that each ender falls at every offset of a vector kernel's blocks.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tests/fast_path/twin_states.h"

namespace fast_path_test {

// Flags of a state, and whether it is in string mode.
struct mode {
  int flags;
  bool string_mode;
};

// A pair's texts: plain characters of every shape a block sees, and what ends a plain run (in
// some modes).
struct kernel_texts {
  std::span<const std::string> plain;
  std::span<const std::string> enders;

  // n characters, the kind of each picked in turn by step from the plain characters.
  [[nodiscard]] std::string text_of(size_t n, size_t first, size_t step) const;
};

// Background text of the enders: text_of's first and step.
struct background {
  const char *name;
  size_t first;
  size_t step;
};

// Rooms below, at and above the most that a block writes, and one for the whole output.
[[nodiscard]] constexpr std::array<size_t, 5> rooms_around(size_t block_most_output) {
  return {block_most_output - 1, block_most_output, block_most_output + 1, block_most_output + 50,
          4096};
}

// Which of a sweep's combinations of text, mode and room run: those whose turn is `offset` modulo
// `share`.
struct sweep_part {
  size_t share;
  size_t offset;
};

// Whether a pair has a twin that runs the same code over tables that differ in a few values, and
// which of the two it is.
enum class sweep_twin { none, first, second };

// The part of every sweep that a pair runs in this build.
[[nodiscard]] sweep_part sweep_part_of(sweep_twin twin);

// Each ender after 0 to max_at characters of each background, and 100 characters after it, in
// every mode with every room (those of `part`), converted to the end on twin states of the pair.
void every_ender_at_every_offset(const kernel_texts &texts, std::span<const background> backgrounds,
                                 std::span<const mode> modes, std::span<const size_t> rooms,
                                 const twin_pair &pair, size_t max_at, sweep_part part);

// Long random texts, mostly plain with now and then an ender, in the modes in turn, converted in
// random pieces with random rooms of up to max_room bytes.
void random_long_texts_in_random_calls(const kernel_texts &texts, std::span<const mode> modes,
                                       const twin_pair &pair, unsigned seeds, size_t max_room);

} // namespace fast_path_test
