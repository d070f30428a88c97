// The specialised instance of the loop against the generic one: the same inputs, flags, output
// rooms and splits on two states with the same descriptors, compared after every call (result,
// errno, positions, every byte of the output area, the state's fields). Tables of tricky inputs
// run whole at every room and then to their end; the bulk ASCII copy is swept over run lengths and
// stop bytes, and plain runs of every kind of character over what ends them; seeded random inputs
// run with random splits, rooms, resets and flag changes. Every test runs on each kernel of the
// pair's table (kernel_under_test.h).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/fast_path/kernel_under_test.h"
#include "tests/fast_path/twin_states.h"
#include "tests/support/gb18030_random_text.h"

using namespace fast_path_test;

namespace {

constexpr int unhex_both = CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID;

// Flag words of an ordinary handle: every policy, each restoration flag, their mixtures, a flag
// that only counts in string mode and a bit that means nothing.
const int ordinary_flags[] = {
    0,
    CONV_SUBST_INVALID,
    CONV_DROP_ILLEGAL,
    CONV_HEX_ILLEGAL,
    CONV_UNHEX_ILLEGAL,
    CONV_UNHEX_NON_ID,
    unhex_both,
    CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL,
    CONV_HEX_ILLEGAL | unhex_both,
    CONV_DROP_ILLEGAL | CONV_UNHEX_ILLEGAL,
    CONV_SUBST_INVALID | CONV_UNHEX_NON_ID,
    CONV_SUBST_INVALID | CONV_HEX_ILLEGAL,
    CONV_DROP_ILLEGAL | CONV_SUBST_INVALID | CONV_HEX_ILLEGAL,
    CONV_SKIP_NUL,
    CONV_DROP_NON_ID | CONV_HEX_NON_ID | CONV_TRANSLIT_NON_ID,
    static_cast<int>(0x80000000u) | CONV_HEX_ILLEGAL,
};

// Flag words of a handle in string mode.
const int string_flags[] = {
    0,
    CONV_SKIP_NUL,
    CONV_SUBST_INVALID,
    CONV_SKIP_NUL | CONV_SUBST_INVALID,
    CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL,
    CONV_DROP_ILLEGAL,
    CONV_SKIP_NUL | CONV_DROP_ILLEGAL,
    CONV_HEX_ILLEGAL,
};

struct mode {
  int flags;
  bool string_mode;
};

std::vector<mode> all_modes() {
  std::vector<mode> modes;
  for (const int f : ordinary_flags)
    modes.push_back({f, false});
  for (const int f : string_flags)
    modes.push_back({f, true});
  return modes;
}

std::string b(std::initializer_list<unsigned> values) {
  std::string s;
  for (const unsigned v : values)
    s += static_cast<char>(v);
  return s;
}

struct tricky_input {
  const char *name;
  std::string bytes;
};

const tricky_input tricky[] = {
    {"empty", ""},
    {"letter_and_two_byte", "A" + b({0xB0, 0xA1})},
    {"ascii_longer_than_a_block", "The quick brown fox jumps over the lazy dog 0123456789"},
    {"nul_inside_ascii", "abcdefghijklmnopq" + b({0x00}) + "rstuvwxyz0123456789"},
    {"nuls_only", b({0x00, 0x00, 0x00})},
    {"high_byte_after_fifteen_ascii", "0123456789ABCDE" + b({0xB0, 0xA1}) + "xyz"},
    {"high_byte_after_sixteen_ascii", "0123456789ABCDEF" + b({0xC4, 0xE3}) + "xyz"},
    {"four_byte_first_and_last_bmp", b({0x81, 0x30, 0x81, 0x30, 0x84, 0x31, 0xA4, 0x39})},
    {"four_byte_unmapped", "a" + b({0x84, 0x31, 0xA5, 0x30}) + "b"},
    {"supplementary_plane_sequence", b({0x90, 0x30, 0x81, 0x30}) + "z"},
    {"illegal_bytes", b({0x80, 'a', 0xFF, 'b'})},
    {"lead_before_space", b({0x81, 0x20}) + "ok"},
    {"lead_before_7f", b({0x81, 0x7F, 0x41})},
    {"four_byte_bad_third", b({0x81, 0x30, 0x20, 0x30})},
    {"four_byte_bad_fourth", b({0x81, 0x30, 0x81, 0x7A})},
    {"lone_lead_at_end", "abc" + b({0x81})},
    {"cut_four_byte_at_end", "abc" + b({0x81, 0x30, 0x81})},
    {"cut_four_byte_two_bytes", b({0x81, 0x39})},
    {"escape", "IL--41"},
    {"escape_to_a_high_byte", "xIL--ffy"},
    {"escape_non_identical", "NI--C3NI--a9"},
    {"escape_lower_case_prefix", "il--41"},
    {"escape_bad_digit", "IL--4G"},
    {"escape_after_an_extra_letter", "IIL--41"},
    {"partial_escapes", "IL-IL--IL--4NI-N"},
    {"escape_cut_at_the_end", "abcIL--4"},
    {"escape_with_a_two_byte_character", "IL" + b({0xB0, 0xA1}) + "--41"},
    {"escape_with_an_illegal_byte", "IL-" + b({0xFF}) + "-41"},
    {"escape_with_a_nul", "IL--" + b({0x00}) + "41"},
    {"hex_text_of_an_illegal_byte", "IL--FF" + b({0xFF}) + "IL--FF"},
    {"illegal_units_back_to_back",
     b({0x80, 0xFF, 0x81, 0x20, 0x84, 0x31, 0xA5, 0x30, 0x81, 0x30, 0x81, 0xFF}) + "a"},
    {"illegal_unit_at_the_end", "abc" + b({0xB0, 0xA1, 0x81, 0x30, 0x81, 0x20})},
    // The loop takes one ASCII character between two illegal units itself.
    {"one_ascii_between_illegal_units", b({0x80}) + "a" + b({0xFF}) + "b" + b({0x81, 0xFF}) + "cd" +
                                            b({0x80}) + "e" + b({0xB0, 0xA1})},
    {"nul_between_illegal_units", b({0x80, 0x00, 0x81, 0xFF, 0x00, 0x80}) + "a"},
    {"ascii_between_an_illegal_unit_and_a_cut_one", b({0x80}) + "a" + b({0x81})},
    {"unmapped_four_byte_at_the_end", b({0xB0, 0xA1, 0xFE, 0x39, 0xFE, 0x39})},
    {"illegal_unit_before_three_byte_forms", "ab" + b({0x81, 0x7F, 0xB0, 0xA1, 0xB0, 0xA1})},
    {"mixed", "Debian " + b({0xB0, 0xA1, 0x00, 0x81, 0x30, 0x81, 0x30, 0x80}) + "NI--41" +
                  b({0xFE, 0xFE, 0xA1, 0xA1}) + "end" + b({0x81})},
};

void PrintTo(const tricky_input &t, std::ostream *os) {
  *os << t.name;
}

// Each tricky input on each kernel.
class tricky_inputs : public ::testing::TestWithParam<std::tuple<std::string, tricky_input>> {
protected:
  void SetUp() override { force_kernel(std::get<0>(GetParam())); }
  void TearDown() override { restore_best_kernel(); }
};

TEST_P(tricky_inputs, both_instances_agree_under_every_mode_and_room) {
  const tricky_input &t = std::get<1>(GetParam());
  for (const mode m : all_modes())
    for (size_t room = 0; room <= 48; ++room) {
      twin_states twins(m.flags, m.string_mode);
      const std::string where = std::string(t.name) + ", flags 0x" + std::to_string(m.flags) +
                                (m.string_mode ? " string mode" : "") + ", room " +
                                std::to_string(room);
      run_to_the_end(twins, t.bytes, room, where);
      if (HasFatalFailure())
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(fast_path, tricky_inputs,
                         ::testing::Combine(::testing::ValuesIn(kernel_names()),
                                            ::testing::ValuesIn(tricky)),
                         [](const auto &param_info) {
                           return std::get<0>(param_info.param) + "_" +
                                  std::get<1>(param_info.param).name;
                         });

// The other tests run on each kernel too.
class ascii_runs : public each_kernel {};
class plain_runs : public each_kernel {};
class random_inputs : public each_kernel {};

// Runs of ASCII of every length up to three blocks, ended by each kind of byte the bulk copy stops
// at, with the room ending anywhere in the run or after it.
TEST_P(ascii_runs, every_run_length_stop_byte_and_room) {
  const std::string stops[] = {b({0x80}), b({0xB0, 0xA1}), b({0x00}), b({0x81, 0x30, 0x81, 0x30}),
                               b({0x81})};
  const mode modes[] = {{0, false}, {CONV_SKIP_NUL, true}, {0, true}, {CONV_DROP_ILLEGAL, false}};
  for (size_t run = 0; run <= 48; ++run)
    for (const std::string &stop : stops)
      for (const mode m : modes)
        for (size_t room = run > 2 ? run - 2 : 0; room <= run + 4; ++room) {
          std::string input;
          for (size_t i = 0; i < run; ++i)
            input += static_cast<char>('a' + i % 26);
          input += stop + "tail";
          twin_states twins(m.flags, m.string_mode);
          run_to_the_end(twins, input, room,
                         "run " + std::to_string(run) + " stop " + ::testing::PrintToString(stop) +
                             " room " + std::to_string(room));
          if (HasFatalFailure())
            return;
        }
}

// Plain runs of ASCII, two-byte and four-byte characters whose UTF-8 forms are one, two and three
// bytes long, ended by each thing that ends a run (an illegal byte, a lead byte before a byte that
// cannot follow it, a truncated tail, an unmapped four-byte code, NUL in string mode, the first
// letter of an escape under restoration), with the room ending at every byte of the run's output,
// so also on each boundary of a two- and three-byte form. (A mapped GB18030 code is in the BMP, so
// no run writes a four-byte form.)
TEST_P(plain_runs, every_character_kind_ending_and_room) {
  const std::string characters[] = {"a",                         // 1 byte of UTF-8
                                    b({0xA1, 0xA4}),             // U+00B7, 2 bytes
                                    b({0xB0, 0xA1}),             // U+554A, 3 bytes
                                    b({0x81, 0x30, 0x81, 0x30}), // U+0080, 2 bytes
                                    b({0x84, 0x31, 0xA4, 0x39}), // U+FFFF, 3 bytes
                                    b({0xFE, 0xFE}),             // the last two-byte code
                                    "0123456789abcdefg"};        // a block of ASCII and more
  const std::string endings[] = {"",
                                 b({0x80}),
                                 b({0x81, 0x20}),
                                 b({0x81}),
                                 b({0x81, 0x30, 0x81}),
                                 b({0x84, 0x31, 0xA5, 0x30}),
                                 b({0x00}),
                                 "IL--41",
                                 "NI--41",
                                 "I"};
  const mode modes[] = {{0, false},
                        {0, true},
                        {CONV_SKIP_NUL, true},
                        {CONV_UNHEX_ILLEGAL, false},
                        {CONV_UNHEX_NON_ID, false},
                        {unhex_both, false},
                        {CONV_DROP_ILLEGAL, false},
                        {CONV_DROP_ILLEGAL, true},
                        {CONV_HEX_ILLEGAL, false},
                        {CONV_SUBST_INVALID, true},
                        {CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, false},
                        {CONV_SKIP_NUL | CONV_HEX_ILLEGAL | CONV_UNHEX_ILLEGAL, true}};
  for (size_t first = 0; first < std::size(characters); ++first)
    for (size_t length = 1; length <= 6; ++length) {
      std::string run;
      for (size_t i = 0; i < length; ++i)
        run += characters[(first + i * 3) % std::size(characters)];
      for (const std::string &ending : endings)
        for (const mode m : modes)
          for (size_t room = 0; room <= run.size() * 3 / 2 + 8; ++room) {
            const std::string input = run + ending + "z";
            twin_states twins(m.flags, m.string_mode);
            run_to_the_end(twins, input, room,
                           "run " + ::testing::PrintToString(input) + " flags " +
                               std::to_string(m.flags) + (m.string_mode ? " string mode" : "") +
                               " room " + std::to_string(room));
            if (HasFatalFailure())
              return;
          }
    }
}

// Random inputs made of the pieces that matter to the loop: 1 to 25 pieces.
std::string random_input(std::mt19937 &rng) {
  using gb18030_random::piece;
  static gb18030_random::text_generator generator({{piece::loop_letters, 2},
                                                   {piece::nul, 1},
                                                   {piece::two_byte, 2},
                                                   {piece::mapped_four_byte, 1},
                                                   {piece::four_byte_edge, 1},
                                                   {piece::bad_lead_or_second, 1},
                                                   {piece::escape, 2},
                                                   {piece::partial_escape, 1},
                                                   {piece::cut_character, 1},
                                                   {piece::any_byte, 1},
                                                   {piece::long_ascii_run, 3}});
  return generator.pieces(rng, std::uniform_int_distribution<size_t>(1, 25)(rng));
}

TEST_P(random_inputs, random_splits_rooms_resets_and_flag_changes) {
  const std::vector<mode> modes = all_modes();
  for (unsigned seed = 0; seed < 3000; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, modes.size() - 1);
    std::uniform_int_distribution<int> die(0, 99);
    std::uniform_int_distribution<size_t> room_of(0, 40);
    const mode m = modes[pick(rng)];
    const std::string input = random_input(rng);
    twin_states twins(m.flags, m.string_mode);
    size_t pos = 0;
    for (int calls = 0; calls < 200 && pos < input.size(); ++calls) {
      const int roll = die(rng);
      const std::string where = "seed " + std::to_string(seed) + ", call " + std::to_string(calls) +
                                ", at " + std::to_string(pos);
      if (roll < 5) {
        ASSERT_EQ(twins.reset(room_of(rng)), "") << where << ", reset";
        continue;
      }
      if (roll < 8) {
        ASSERT_EQ(twins.reset_without_output(), "") << where << ", reset without output";
        continue;
      }
      if (roll < 11) {
        // A flag change between calls, within the handle's kind.
        const mode other = modes[pick(rng)];
        if (other.string_mode == m.string_mode)
          twins.set_flags(other.flags);
        continue;
      }
      const size_t split = std::uniform_int_distribution<size_t>(1, input.size() - pos)(rng);
      observation seen;
      ASSERT_EQ(twins.convert(std::string_view(input).substr(pos, split), room_of(rng), &seen), "")
          << where << ", input '" << ::testing::PrintToString(input) << "'";
      pos += seen.consumed;
      if (seen.consumed == 0 && seen.written == 0 && (seen.error == EILSEQ || seen.error == EINVAL))
        ++pos;
    }
    ASSERT_EQ(twins.reset(64), "") << "seed " << seed << ", final reset";
  }
}

INSTANTIATE_TEST_SUITE_P(fast_path, ascii_runs, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);
INSTANTIATE_TEST_SUITE_P(fast_path, plain_runs, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);
INSTANTIATE_TEST_SUITE_P(fast_path, random_inputs, ::testing::ValuesIn(kernel_names()),
                         kernel_test_name);

} // namespace
