// The stop before a character that the target cannot represent, which a host built with the
// engine asks for through stop_at_non_identical: the call fails with EILSEQ before the character,
// nothing of it consumed or counted, the characters before it written, whatever the policy flags
// say; and the kind and extent of the unit that ended a call, which every call records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

namespace {

// Every flag that the loop reads, for the combinations below.
constexpr int loop_flags[] = {CONV_SKIP_NUL,    CONV_SUBST_INVALID, CONV_DROP_ILLEGAL,
                              CONV_HEX_ILLEGAL, CONV_UNHEX_ILLEGAL, CONV_DROP_NON_ID,
                              CONV_HEX_NON_ID,  CONV_UNHEX_NON_ID,  CONV_TRANSLIT_NON_ID};
constexpr unsigned flag_combinations = 1u << std::size(loop_flags);

int flags_of(unsigned combination) {
  int flags = 0;
  for (size_t i = 0; i < std::size(loop_flags); ++i)
    if (combination & (1u << i))
      flags |= loop_flags[i];
  return flags;
}

// Transliterates everything to "t", so that the flag would settle any character.
int translit_to_t(uint32_t *out, uint32_t *out_len, const uint32_t *, size_t) {
  out[0] = 't';
  *out_len = 4;
  return 1;
}

// The UCS-4 values that u32_dst and u32_gap_dst write, as their bytes.
std::string u32(std::initializer_list<uint32_t> values) {
  std::string s;
  for (const uint32_t v : values)
    for (int shift = 24; shift >= 0; shift -= 8)
      s += static_cast<char>((v >> shift) & 0xFF);
  return s;
}

// Converts the input to its end in pieces of at most `piece` bytes, carrying a character cut by a
// piece's end to the front of the next, and skipping each character at which the loop stops (as
// a caller that ignores them does). Returns the output; *stops gets the input offsets of the
// stops, *lengths the extents reported for them.
std::string feed_in_pieces(generic_state *st, const std::string &input, size_t piece,
                           std::vector<size_t> *stops, std::vector<size_t> *lengths) {
  std::string out;
  size_t done = 0; // input consumed or skipped
  size_t fed = 0;  // input handed to the loop so far
  while (done < input.size()) {
    fed = std::min(input.size(), std::max(fed, done) + piece);
    const call_result r = convert(st, std::string_view(input).substr(done, fed - done), 256);
    out += r.out;
    done += r.consumed;
    if (!r.failed())
      continue;
    if (r.err == EINVAL && fed < input.size()) {
      EXPECT_EQ(st->ended_at.kind, call_end_kind::incomplete);
      EXPECT_EQ(st->ended_at.length, fed - done);
      continue;
    }
    EXPECT_EQ(r.err, EILSEQ);
    EXPECT_EQ(st->ended_at.kind, call_end_kind::no_code);
    stops->push_back(done);
    lengths->push_back(st->ended_at.length);
    done += st->ended_at.length;
  }
  return out;
}

} // namespace

TEST(non_identical_stop, stops_before_the_character_whatever_the_flags) {
  for (unsigned c = 0; c < flag_combinations; ++c) {
    const int flags = flags_of(c);
    test_state st(&byte_src, &ascii_dst, flags);
    st->transliterate_fn = translit_to_t;
    st->stop_at_non_identical = 1;
    const call_result r = convert(st.get(), "ab\x80"
                                            "cd");
    EXPECT_TRUE(r.failed()) << "flags " << std::hex << flags;
    EXPECT_EQ(r.err, EILSEQ) << "flags " << std::hex << flags;
    EXPECT_EQ(r.out, "ab") << "flags " << std::hex << flags;
    EXPECT_EQ(r.consumed, 2u) << "flags " << std::hex << flags;
    EXPECT_EQ(st->num_non_identical, 0u) << "flags " << std::hex << flags;
    EXPECT_EQ(st->ended_at.kind, call_end_kind::no_code) << "flags " << std::hex << flags;
    EXPECT_EQ(st->ended_at.length, 1u) << "flags " << std::hex << flags;
    // The next call meets the character again, first thing.
    const call_result again = convert(st.get(), "\x80"
                                                "cd");
    EXPECT_TRUE(again.failed()) << "flags " << std::hex << flags;
    EXPECT_EQ(again.consumed, 0u) << "flags " << std::hex << flags;
    EXPECT_EQ(again.out, "") << "flags " << std::hex << flags;
  }
}

TEST(non_identical_stop, without_the_stop_the_policy_acts_and_counts) {
  test_state st(&byte_src, &ascii_dst, CONV_HEX_NON_ID);
  const call_result r = convert(st.get(), "ab\x80"
                                          "cd");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "abNI--80cd");
  EXPECT_EQ(st->ended_at.kind, call_end_kind::none);
}

TEST(non_identical_stop, illegal_input_is_settled_by_its_flags_before_the_stop) {
  struct illegal_case {
    int flags;
    const char *out;
  };
  for (const illegal_case &c :
       {illegal_case{CONV_DROP_ILLEGAL, "a"}, illegal_case{CONV_SUBST_INVALID, "??a"},
        illegal_case{CONV_HEX_ILLEGAL, "IL--FFIL--F0a"}}) {
    test_state st(&byte_src, &ascii_dst, c.flags);
    st->stop_at_non_identical = 1;
    const call_result r = convert(st.get(), "\xFF\xF0"
                                            "a\x81"
                                            "b");
    EXPECT_TRUE(r.failed()) << c.out;
    EXPECT_EQ(r.err, EILSEQ) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.consumed, 3u) << c.out;
    EXPECT_EQ(st->ended_at.kind, call_end_kind::no_code) << c.out;
  }
  // Without a flag the illegal unit ends the call, and is told from a character without a code.
  test_state st(&byte_src, &ascii_dst);
  st->stop_at_non_identical = 1;
  const call_result r = convert(st.get(), "a\xFF\x81");
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_EQ(st->ended_at.kind, call_end_kind::illegal);
  EXPECT_EQ(st->ended_at.length, 1u);
}

// The unit that ends a call, from multi-byte input, with the stop and without it.
TEST(call_end, kind_and_extent_of_the_unit_that_ended_the_call) {
  struct end_case {
    const char *name;
    std::string input;
    bool stop;
    int err; // 0: the call succeeds
    std::string out;
    size_t consumed;
    call_end_kind kind;
    size_t length;
  };
  const end_case cases[] = {
      {"two-byte character without a code",
       "A\x81\x41"
       "B",
       true, EILSEQ, u32({'A'}), 1, call_end_kind::no_code, 2},
      {"after one with a code", "\x81\x40\x81\x42", true, EILSEQ, u32({0x4E00}), 2,
       call_end_kind::no_code, 2},
      {"replaced without the stop", "\x81\x40\x81\x42", false, 0, u32({0x4E00, 0xFFFD}), 4,
       call_end_kind::none, 0},
      {"three-byte character with a code", "\x90\x31\x32", true, 0, u32({0x100 + 12}), 3,
       call_end_kind::none, 0},
      {"bad trail byte", "A\x81\x20", true, EILSEQ, u32({'A'}), 1, call_end_kind::illegal, 2},
      {"bad trail byte without the stop", "A\x81\x20", false, EILSEQ, u32({'A'}), 1,
       call_end_kind::illegal, 2},
      {"bad third byte", "\x90\x31\x20", false, EILSEQ, "", 0, call_end_kind::illegal, 3},
      {"byte that begins nothing", "\xC0", true, EILSEQ, "", 0, call_end_kind::illegal, 1},
      {"no UCS-4 form", "A\x8F\x7E", true, EILSEQ, u32({'A'}), 1, call_end_kind::illegal, 2},
      {"cut by the end of the input", "A\x90\x31", true, EINVAL, u32({'A'}), 1,
       call_end_kind::incomplete, 2},
      {"lead byte at the end", "A\x81", false, EINVAL, u32({'A'}), 1, call_end_kind::incomplete, 1},
  };
  for (const end_case &c : cases) {
    test_state st(&mb_src, &u32_gap_dst);
    st->stop_at_non_identical = c.stop ? 1 : 0;
    const call_result r = convert(st.get(), c.input);
    EXPECT_EQ(r.failed() ? r.err : 0, c.err) << c.name;
    EXPECT_EQ(show(r.out), show(c.out)) << c.name;
    EXPECT_EQ(r.consumed, c.consumed) << c.name;
    EXPECT_EQ(st->ended_at.kind, c.kind) << c.name;
    EXPECT_EQ(st->ended_at.length, c.length) << c.name;
  }
}

TEST(call_end, string_mode_cut_character_is_all_the_input_left) {
  test_state st(&mb_src, &u32_gap_dst);
  st->via_iconvstr = 1;
  const call_result r = convert(st.get(), "A\x90\x31");
  EXPECT_EQ(r.err, EINVAL);
  EXPECT_EQ(st->ended_at.kind, call_end_kind::incomplete);
  EXPECT_EQ(st->ended_at.length, 2u);
  // Substituted, it ends nothing.
  st->flags = CONV_SUBST_INVALID;
  EXPECT_FALSE(convert(st.get(), "A\x90\x31").failed());
  EXPECT_EQ(st->ended_at.kind, call_end_kind::none);
}

TEST(call_end, each_call_starts_with_none) {
  test_state st(&mb_src, &u32_gap_dst);
  st->stop_at_non_identical = 1;
  ASSERT_TRUE(convert(st.get(), "\x81\x41").failed());
  ASSERT_EQ(st->ended_at.kind, call_end_kind::no_code);
  // A full output is no unit of the input.
  const call_result full = convert(st.get(), "AB", 4);
  EXPECT_EQ(full.err, E2BIG);
  EXPECT_EQ(st->ended_at.kind, call_end_kind::none);
  EXPECT_EQ(st->ended_at.length, 0u);
  ASSERT_TRUE(convert(st.get(), "\xC0").failed());
  EXPECT_FALSE(convert(st.get(), "A").failed());
  EXPECT_EQ(st->ended_at.kind, call_end_kind::none);
}

// A direct converter's "non-identical" stops the call as the target's refusal does.
TEST(non_identical_stop, direct_converter) {
  test_state st(&byte_src, &ascii_dst, CONV_DROP_NON_ID);
  st->inc_conv = [](uint32_t *out, uint32_t in) -> int {
    if (in == 0x80)
      return 0;
    if (in == 0x81)
      return -1;
    *out = in;
    return 1;
  };
  st->stop_at_non_identical = 1;
  call_result r = convert(st.get(), "a\x80");
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(st->ended_at.kind, call_end_kind::no_code);
  EXPECT_EQ(st->num_non_identical, 0u);
  r = convert(st.get(), "a\x81");
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(st->ended_at.kind, call_end_kind::illegal);
}

// Fed in pieces of every size, with each stopped character skipped, the loop writes what one call
// writes with CONV_DROP_NON_ID, and stops once at each character that the drop counts, with the
// character's whole extent, also where a piece cut the character.
TEST(non_identical_stop, split_feeding_stops_at_the_same_characters) {
  const std::string input = "A\x81\x40\x90\x31\x32\x81\x41"
                            "B\x81\x40\x82\x50\x90\x31\x33\x83\x7E"
                            "C";
  test_state dropping(&mb_src, &u32_gap_dst, CONV_DROP_NON_ID);
  const call_result whole = convert(dropping.get(), input, 256);
  ASSERT_FALSE(whole.failed());
  ASSERT_EQ(whole.ret, 3u);
  for (size_t piece = 1; piece <= input.size(); ++piece) {
    test_state st(&mb_src, &u32_gap_dst);
    st->stop_at_non_identical = 1;
    std::vector<size_t> stops;
    std::vector<size_t> lengths;
    const std::string out = feed_in_pieces(st.get(), input, piece, &stops, &lengths);
    EXPECT_EQ(show(out), show(whole.out)) << "pieces of " << piece;
    EXPECT_EQ(stops, (std::vector<size_t>{6, 11, 16})) << "pieces of " << piece;
    EXPECT_EQ(lengths, (std::vector<size_t>{2, 2, 2})) << "pieces of " << piece;
  }
}

// A character carried in compose_buf from an earlier call, whose bytes that call consumed: the
// stop reports it with no bytes, and puts compose_buf back, so that it is met again.
TEST(non_identical_stop, carried_composition_code) {
  const compose_entry fullwidth_a_then_a[] = {{{0x80, 'a', 0, 0}, 2, 0xFFFF0001u}};
  test_state st(&byte_src, &ascii_dst);
  st->compose_tab = fullwidth_a_then_a;
  st->compose_tab_len = 1;
  st->compose_dir = 0;
  st->stop_at_non_identical = 1;
  call_result r = convert(st.get(), "z\x80");
  ASSERT_FALSE(r.failed());
  ASSERT_EQ(r.out, "z");
  ASSERT_EQ(st->compose_buf_len, 1u); // the open sequence 0x80 waits for the next call
  r = convert(st.get(), "b");
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(st->ended_at.kind, call_end_kind::no_code);
  EXPECT_EQ(st->ended_at.length, 0u);
  EXPECT_EQ(st->compose_buf_len, 1u);
  EXPECT_EQ(st->compose_buf[0], 0x80u);
  // Without the stop the policy replaces it, and "b" follows.
  st->stop_at_non_identical = 0;
  r = convert(st.get(), "b");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "?b");
}
