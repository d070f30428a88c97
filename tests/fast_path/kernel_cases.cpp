#include "tests/fast_path/kernel_cases.h"

#include <gtest/gtest.h>

#include <random>

namespace fast_path_test {

std::string kernel_texts::text_of(size_t n, size_t first, size_t step) const {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += plain[(first + i * step) % plain.size()];
  return s;
}

#ifdef ICV_TEST_SWEEP_SHARE
constexpr size_t slow_build_share = ICV_TEST_SWEEP_SHARE;
#else
constexpr size_t slow_build_share = 1;
#endif

sweep_part sweep_part_of(sweep_twin twin) {
  // In the builds whose tests run many times slower (sanitized, or emulated for another
  // processor), each text goes through one in slow_build_share of the modes and rooms, the next
  // ones for the next offset, so that each mode and room still meets every ender in every
  // background at one offset in slow_build_share; the native build runs every mode and room on
  // every text. Two pairs that run the same code over tables that differ in a few values (the
  // 2005 and 2022 editions) take the two halves of that share there, so that between them they
  // meet what one pair meets.
  if (slow_build_share == 1 || twin == sweep_twin::none)
    return {slow_build_share, 0};
  return {2 * slow_build_share, twin == sweep_twin::first ? 0 : slow_build_share};
}

void every_ender_at_every_offset(const kernel_texts &texts, std::span<const background> backgrounds,
                                 std::span<const mode> modes, std::span<const size_t> rooms,
                                 const twin_pair &pair, size_t max_at, sweep_part part) {
  size_t turn = 0;
  for (const background &kind : backgrounds)
    for (const std::string &ender : texts.enders)
      for (size_t at = 0; at <= max_at; ++at) {
        const std::string input = texts.text_of(at, kind.first, kind.step) + ender +
                                  texts.text_of(100, kind.first, kind.step);
        ++turn;
        size_t combination = 0;
        for (const mode m : modes)
          for (const size_t room : rooms) {
            if ((turn + combination++) % part.share != part.offset)
              continue;
            twin_states twins(m.flags, m.string_mode, pair);
            run_to_the_end(twins, input, room,
                           std::string(kind.name) + ", ender " + ::testing::PrintToString(ender) +
                               " after " + std::to_string(at) + " characters, flags " +
                               std::to_string(m.flags) + (m.string_mode ? " string mode" : "") +
                               " room " + std::to_string(room));
            if (::testing::Test::HasFatalFailure())
              return;
          }
      }
}

void random_long_texts_in_random_calls(const kernel_texts &texts, std::span<const mode> modes,
                                       const twin_pair &pair, unsigned seeds, size_t max_room) {
  for (unsigned seed = 0; seed < seeds; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> length(100, 1500);
    std::uniform_int_distribution<int> die(0, 99);
    const size_t n = length(rng);
    std::string input;
    for (size_t i = 0; i < n; ++i) {
      const int roll = die(rng);
      if (roll < 2)
        input += texts.enders[static_cast<size_t>(die(rng)) % texts.enders.size()];
      else if (roll < 30)
        input += static_cast<char>('a' + die(rng) % 26);
      else if (roll < 40)
        input += texts.text_of(static_cast<size_t>(die(rng)) / 4, static_cast<size_t>(die(rng)), 0);
      else
        input += texts.plain[static_cast<size_t>(die(rng)) % texts.plain.size()];
    }
    const mode m = modes[seed % modes.size()];
    twin_states twins(m.flags, m.string_mode, pair);
    std::uniform_int_distribution<size_t> room_of(0, max_room);
    size_t pos = 0;
    for (size_t calls = 0; calls < 4 * input.size() && pos < input.size(); ++calls) {
      const size_t split = std::uniform_int_distribution<size_t>(1, input.size() - pos)(rng);
      observation seen;
      ASSERT_EQ(twins.convert(std::string_view(input).substr(pos, split), room_of(rng), &seen), "")
          << "seed " << seed << ", call " << calls << ", at " << pos;
      pos += seen.consumed;
      if (seen.consumed == 0 && seen.written == 0 && (seen.error == EILSEQ || seen.error == EINVAL))
        ++pos;
    }
    ASSERT_EQ(twins.reset(64), "") << "seed " << seed << ", final reset";
  }
}

} // namespace fast_path_test
