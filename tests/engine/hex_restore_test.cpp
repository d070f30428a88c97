// Hex-escape restoration, with its two rules for split input: the result does not
// depend on where the caller splits the input, and pending characters are flushed first when no
// restoration flag is set.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

namespace {
constexpr int both = CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID;
}

TEST(hex_restore, a_complete_escape_writes_its_byte) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  call_result r = convert(st.get(), "IL--41");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "\x41");
  EXPECT_EQ(r.consumed, 6u);
  r = convert(st.get(), "IL--C3");
  EXPECT_EQ(r.out, "\xC3"); // bypasses the target: ascii_dst could not write it
  r = convert(st.get(), "IL--ff");
  EXPECT_EQ(r.out, "\xFF");
  r = convert(st.get(), "il--41");
  EXPECT_EQ(r.out, "il--41");
  r = convert(st.get(), "IL--4G");
  EXPECT_EQ(r.out, "IL--4G");
  EXPECT_EQ(st->num_non_identical, 0u);
}

TEST(hex_restore, prefix_choice_follows_the_flags) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert(st.get(), "NI--C3").out, "NI--C3");
  st->flags = CONV_UNHEX_NON_ID;
  EXPECT_EQ(convert(st.get(), "NI--C3").out, "\xC3");
  EXPECT_EQ(convert(st.get(), "IL--C3").out, "IL--C3");
  st->flags = both;
  EXPECT_EQ(convert(st.get(), "NI--C3IL--C4").out, "\xC3\xC4");
}

TEST(hex_restore, mismatch_writes_the_first_character_and_tries_the_next) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert(st.get(), "IIL--C3").out, "I\xC3");
  EXPECT_EQ(convert(st.get(), "IL-x").out, "IL-x");
  EXPECT_EQ(convert(st.get(), "ILIL--C3").out, "IL\xC3");
  st->flags = both;
  EXPECT_EQ(convert(st.get(), "NIL--C3").out, "N\xC3");
}

TEST(hex_restore, escape_split_across_calls) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  call_result r = convert(st.get(), "IL-");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.consumed, 3u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(st->esc_buf_len, 3);
  r = convert(st.get(), "-41");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "\x41");
  EXPECT_EQ(st->esc_buf_len, 0);
  // IL, then x: ILx.
  convert(st.get(), "IL");
  r = convert(st.get(), "x");
  EXPECT_EQ(r.out, "ILx");
  EXPECT_EQ(st->esc_buf_len, 0);
}

TEST(hex_restore, the_byte_always_has_room) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  const call_result r = convert(st.get(), "IL--41", 1);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "\x41");
}

TEST(hex_restore, round_trip_of_the_hexadecimal_replacement) {
  test_state st(&byte_src, &ascii_dst, CONV_HEX_ILLEGAL);
  const call_result hex = convert(st.get(), "a\xFF"
                                            "b");
  EXPECT_EQ(hex.out, "aIL--FFb");
  test_state back(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert(back.get(), hex.out).out, "a\xFF"
                                              "b");
}

TEST(hex_restore, same_descriptor) {
  test_state st(&byte_src, &byte_src, CONV_UNHEX_ILLEGAL);
  EXPECT_EQ(convert(st.get(), "xIL--C3IL-y").out, "x\xC3IL-y");
  convert(st.get(), "IL");
  EXPECT_EQ(convert(st.get(), "-q").out, "IL-q");
}

TEST(hex_restore, read_failure_inside_an_attempt_is_a_mismatch) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  call_result r = convert(st.get(), "IL\xFF");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.out, "IL");
  EXPECT_EQ(r.consumed, 2u);
  st->flags |= CONV_HEX_ILLEGAL;
  r = convert(st.get(), "IL\xFF");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "ILIL--FF");
}

TEST(hex_restore, failed_attempt_rolls_the_source_back) {
  test_state st(&hooked_src, &hooked_dst, CONV_UNHEX_ILLEGAL);
  hook_log.clear();
  convert(st.get(), "Ix");
  // I: save, attempt (I accepted, x mismatch) -> restore, ordinary read, write I.
  // x: save, attempt mismatch -> restore, ordinary read, write x.
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.save", "src.restore", "dst.save", "src.save",
                                                "src.restore", "dst.save"}));
}

TEST(hex_restore, carried_characters_that_do_not_fit_stay_pending) {
  test_state st(&hooked_src, &hooked_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL");
  hook_log.clear();
  call_result r = convert(st.get(), "x", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(st->esc_buf_len, 2);
  // The call returns at once, without the end of the call that would roll the source back.
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.save", "dst.save", "dst.restore"}));
  r = convert(st.get(), "x", 3);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "ILx");
}

TEST(hex_restore, carried_text_then_a_full_output_ends_the_call_with_e2big) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL");
  const call_result r = convert(st.get(), "x", 2);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "IL");
  EXPECT_EQ(r.in_left, 1u);
  EXPECT_EQ(st->esc_buf_len, 0);
  EXPECT_EQ(convert(st.get(), "x").out, "x");
}

// The mended mismatch: carried characters are taken again as escape starts.
TEST(hex_restore, carried_n_then_i_begins_an_illegal_escape) {
  test_state st(&byte_src, &ascii_dst, both);
  convert(st.get(), "NI");
  EXPECT_EQ(st->esc_buf_len, 2);
  call_result r = convert(st.get(), "L--C3");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "N\xC3");
  // NI carried, then --Q gives NI--Q: the carried I stays pending, then fails on '-'.
  convert(st.get(), "NI");
  r = convert(st.get(), "--Q");
  EXPECT_EQ(r.out, "NI--Q");
  // Only the non-identical flag: I begins nothing.
  st->flags = CONV_UNHEX_NON_ID;
  convert(st.get(), "NI");
  EXPECT_EQ(convert(st.get(), "L--C3").out, "NIL--C3");
}

TEST(hex_restore, carried_run_is_all_or_nothing) {
  test_state st(&byte_src, &ascii_dst, both);
  convert(st.get(), "NI");
  // The run is only "N" (I stays pending); with no room at all it does not fit.
  call_result r = convert(st.get(), "L--C3", 0);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(st->esc_buf_len, 2);
  // With one byte: N is written, then the output is full with input left.
  r = convert(st.get(), "L--C3", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "N");
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(st->esc_buf_len, 1);
  r = convert(st.get(), "L--C3", 1);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "\xC3");
}

TEST(hex_restore, pending_characters_are_flushed_first_when_no_flag_is_set) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL-");
  st->flags = 0;
  call_result r = convert(st.get(), "ab");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL-ab");
  EXPECT_EQ(st->esc_buf_len, 0);
  // Also on a call with no input: the pending text goes out before the loop, which has nothing
  // to convert.
  st->flags = CONV_UNHEX_ILLEGAL;
  convert(st.get(), "IL");
  st->flags = 0;
  r = convert(st.get(), "", 5);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL");
  // When they do not fit: -1, E2BIG, nothing written or consumed.
  st->flags = CONV_UNHEX_ILLEGAL;
  convert(st.get(), "IL-");
  st->flags = 0;
  r = convert(st.get(), "ab", 2);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(st->esc_buf_len, 3);
  r = convert(st.get(), "ab", 5);
  EXPECT_EQ(r.out, "IL-ab");
}

TEST(hex_restore, with_a_flag_set_again_the_first_read_decides) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL-");
  st->flags = CONV_UNHEX_NON_ID; // the pending IL- no longer begins an escape
  EXPECT_EQ(convert(st.get(), "-C3").out, "IL--C3");
}

// Split independence: converting any input split at any points across calls, then resetting
// with an output buffer, writes exactly what one call over the whole input followed by the same
// reset writes.
namespace {

std::string whole(const encoding_desc *from, const encoding_desc *to, int flags,
                  const std::string &input) {
  test_state st(from, to, flags);
  const call_result r = convert(st.get(), input, 256);
  EXPECT_FALSE(r.failed()) << show(input);
  EXPECT_EQ(r.in_left, 0u);
  return r.out + reset(st.get(), 256).out;
}

std::string pieces(const encoding_desc *from, const encoding_desc *to, int flags,
                   const std::string &input, unsigned cuts) {
  test_state st(from, to, flags);
  std::string out;
  size_t start = 0;
  for (size_t i = 1; i <= input.size(); ++i) {
    if (i == input.size() || (cuts >> (i - 1) & 1u)) {
      const call_result r =
          convert(st.get(), std::string_view(input).substr(start, i - start), 256);
      EXPECT_FALSE(r.failed()) << show(input) << " cuts " << cuts;
      EXPECT_EQ(r.in_left, 0u);
      out += r.out;
      start = i;
    }
  }
  return out + reset(st.get(), 256).out;
}

} // namespace

TEST(hex_restore, any_split_writes_what_one_call_writes) {
  const std::vector<std::string> inputs = {
      "IIL--41", "NIL--41", "ILIL--41", "IL-x",         "NI--Q",         "IL--41",   "NI--41",
      "IL--4",   "IL--4G",  "NNI--C3",  "INI--C3",      "NINI--7a",      "IIIL--C3", "IL-IL--C3",
      "NIL-",    "IL",      "I",        "xNI-NIL--FFy", "IL--C3IL--C4NI"};
  const int flag_sets[] = {both, CONV_UNHEX_ILLEGAL, CONV_UNHEX_NON_ID};
  const encoding_desc *targets[] = {&ascii_dst, &byte_src};
  size_t checked = 0;
  for (const encoding_desc *to : targets) {
    for (int flags : flag_sets) {
      for (const std::string &input : inputs) {
        const std::string expected = whole(&byte_src, to, flags, input);
        const unsigned splits = 1u << (input.size() - 1);
        for (unsigned cuts = 0; cuts < splits; ++cuts) {
          ASSERT_EQ(show(pieces(&byte_src, to, flags, input, cuts)), show(expected))
              << "input " << input << " flags " << flags << " cuts " << cuts;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 10000u);
}

TEST(hex_restore, one_call_results_of_the_tricky_inputs) {
  struct expectation {
    const char *input;
    int flags;
    const char *out;
  };
  const expectation cases[] = {
      {"IIL--41", CONV_UNHEX_ILLEGAL, "IA"},
      {"NIL--41", both, "NA"},
      {"NIL--41", CONV_UNHEX_NON_ID, "NIL--41"},
      {"ILIL--41", CONV_UNHEX_ILLEGAL, "ILA"},
      {"IL-x", both, "IL-x"},
      {"NI--Q", both, "NI--Q"},
      {"NI--41", CONV_UNHEX_ILLEGAL, "NI--41"},
      {"NI--41", both, "A"},
  };
  for (const expectation &c : cases) {
    EXPECT_EQ(whole(&byte_src, &ascii_dst, c.flags, c.input), c.out) << c.input;
  }
}
