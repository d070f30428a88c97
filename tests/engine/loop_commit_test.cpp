// The conversion loop: commit rules, the end of the call, NUL, the reserved codes, same-descriptor
// pass-through, inc_conv, wide sides and the private-data hooks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

namespace {

// Appends each code's four bytes in the host's own order, unlike the big-endian bytes that the
// tests expect from u32_dst without to_wchar: on a little-endian host 'h' becomes 68 00 00 00 here
// and 00 00 00 68 there.
std::string u32_host(std::initializer_list<uint32_t> codes) {
  std::string s;
  for (uint32_t c : codes)
    s.append(reinterpret_cast<const char *>(&c), 4);
  return s;
}

} // namespace

TEST(loop, converts_and_reports_counts) {
  test_state st(&byte_src, &ascii_dst);
  const call_result r = convert(st.get(), "abc", 10);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.out, "abc");
  EXPECT_EQ(r.in_left, 0u);
  EXPECT_EQ(r.room_left, 7u);
  EXPECT_EQ(st->_errno, 0);
}

TEST(loop, null_state_is_ebadf) {
  const char *in = "a";
  size_t in_left = 1;
  char out[4];
  char *o = out;
  size_t o_left = 4;
  // errno is cleared first so that EBADF can come from this call alone; the count and the output
  // pointer are then checked to stand where the caller left them.
  errno = 0;
  EXPECT_EQ(_generic_iconv(nullptr, &in, &in_left, &o, &o_left), static_cast<size_t>(-1));
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(in_left, 1u);
  EXPECT_EQ(o, out);
}

TEST(loop, a_character_that_does_not_fit_is_neither_written_nor_consumed) {
  // "a" then the three-code replacement "<?>" (non-identical 0x83) with 3 bytes of room.
  test_state st(&byte_src, &ascii_dst_multi);
  // "a" takes one of the 3 bytes and leaves 2, one short of "<?>". Committing code by code would
  // leave "<?" in the output, so the whole replacement has to fit before any of it counts.
  const call_result r = convert(st.get(), "a\x83z", 3);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.consumed, 1u); // *inbuf stands at the 0x83
  EXPECT_EQ(r.room_left, 2u);
  EXPECT_EQ(st->_errno, E2BIG);
  // With room the same character goes out whole.
  const call_result again = convert(st.get(), "\x83z", 4);
  // The three codes of the replacement count as one non-identical character, and they fill the 4
  // bytes exactly together with "z".
  EXPECT_EQ(again.ret, 1u);
  EXPECT_EQ(again.out, "<?>z");
}

TEST(loop, wide_target_character_is_all_or_nothing) {
  test_state st(&byte_src, &u32_dst);
  // Each target character takes 4 bytes: 'a' leaves 3 of the 7, one too few for 'b', so 'b' stays
  // in the input.
  const call_result r = convert(st.get(), "ab", 7);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, std::string("\0\0\0a", 4));
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_EQ(r.room_left, 3u);
}

TEST(loop, call_ends_with_e2big_when_input_is_left_and_the_output_is_full) {
  test_state st(&byte_src, &ascii_dst);
  // Input and room run out together here, which is success; a full output is an error just when
  // input remains, as in the next call.
  call_result r = convert(st.get(), "a", 1);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "a");
  r = convert(st.get(), "ab", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.in_left, 1u);
  EXPECT_EQ(st->_errno, E2BIG);
  // Even when what is left would write nothing (a dropped character, a no-character byte).
  st->flags = CONV_DROP_ILLEGAL;
  r = convert(st.get(), "a\xFF", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.in_left, 1u);
  r = convert(st.get(), "a\xFE", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
}

TEST(loop, empty_input_and_zero_room) {
  test_state st(&byte_src, &ascii_dst);
  call_result r = convert(st.get(), "", 10);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "");
  // With no input left, no room is needed, so zero room succeeds until there is a character to
  // convert.
  r = convert(st.get(), "", 0);
  EXPECT_EQ(r.ret, 0u);
  r = convert(st.get(), "a", 0);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.in_left, 1u);
}

TEST(loop, errno_and_state_code_are_cleared_by_a_successful_call) {
  test_state st(&byte_src, &ascii_dst);
  EXPECT_TRUE(convert(st.get(), "\xFF").failed());
  EXPECT_EQ(st->_errno, EILSEQ);
  // Plants a stale errno beside the EILSEQ that the failed call left in the state; after the
  // success both r.err and _errno are expected to be 0.
  errno = EDOM;
  const call_result r = convert(st.get(), "a");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(st->_errno, 0);
}

TEST(loop, illegal_sequence_stops_at_its_first_byte) {
  test_state st(&mb_src, &u32_dst);
  const call_result r = convert(st.get(), "a\x81\x20z");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  // Only 'a' is consumed. The lead byte 0x81 has already been read when 0x20 proves a bad trail
  // byte, so the input has to go back to offset 1.
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_EQ(r.out, std::string("\0\0\0a", 4));
}

TEST(loop, incomplete_character_is_einval_and_not_consumed) {
  test_state st(&mb_src, &u32_dst);
  const call_result r = convert(st.get(), "a\x81");
  EXPECT_TRUE(r.failed());
  // EINVAL rather than EILSEQ, since more input could still complete 0x81; the byte stays
  // unconsumed so that the caller can put it before the next piece.
  EXPECT_EQ(r.err, EINVAL);
  EXPECT_EQ(r.consumed, 1u);
  // The policy does not apply outside string mode.
  st->flags = CONV_HEX_ILLEGAL | CONV_SUBST_INVALID | CONV_DROP_ILLEGAL;
  const call_result r2 = convert(st.get(), "\x81");
  EXPECT_TRUE(r2.failed());
  EXPECT_EQ(r2.err, EINVAL);
  EXPECT_EQ(r2.consumed, 0u);
  EXPECT_EQ(r2.out, "");
}

TEST(loop, character_without_ucs4_form_is_eilseq_at_the_character) {
  test_state st(&byte_src, &ascii_dst);
  const call_result r = convert(st.get(), "ab\xF0z");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  // The byte 0xF0 reads well and fails in the mapping to UCS-4, yet the input still stands before
  // it, at offset 2.
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_EQ(r.out, "ab");
  EXPECT_EQ(st->_errno, EILSEQ);
}

TEST(loop, nul_is_written_unmapped_on_an_ordinary_handle) {
  test_state st(&byte_src, &u32_dst);
  // The explicit length of 2 keeps the leading NUL, which would otherwise end the string at once.
  // It comes out as a full four-byte zero code.
  const call_result r = convert(st.get(), std::string_view("\0a", 2));
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, std::string("\0\0\0\0\0\0\0a", 8));
}

TEST(loop, nul_in_string_mode) {
  test_state st(&byte_src, &ascii_dst);
  st->via_iconvstr = 1;
  call_result r = convert(st.get(), std::string_view("a\0b", 3));
  // Stopping at the NUL is a success, so the 2 bytes left in the input are what shows that the
  // call ended early.
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.in_left, 2u); // the NUL stays unconsumed
  st->flags = CONV_SKIP_NUL;
  r = convert(st.get(), std::string_view("a\0b", 3));
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "ab");
  EXPECT_EQ(r.in_left, 0u);
}

TEST(loop, a_read_that_stores_no_character_consumes_and_writes_nothing) {
  test_state st(&byte_src, &ascii_dst);
  // The literal is split because 'b' is a hex digit and would otherwise be taken into the \xFE
  // escape.
  const call_result r = convert(st.get(), "a\xFE\xFE"
                                          "b");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "ab");
  EXPECT_EQ(r.in_left, 0u);
}

TEST(loop, a_writer_failing_without_a_code_drops_the_character) {
  // 0x84 maps to the composed target code 0xFFFF0001, which ascii_dst's writer cannot write and
  // which no decomposition is installed for.
  test_state st(&byte_src, &ascii_dst);
  const call_result r = convert(st.get(), "a\x84z");
  // The dropped character is not counted either, unlike one replaced as non-identical, which would
  // make this 1.
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.out, "az");
  EXPECT_EQ(r.in_left, 0u);
}

TEST(loop, same_descriptor_passes_codes_through) {
  test_state st(&byte_src, &byte_src);
  // 0xF0 has no UCS-4 form and 0x83 is not in byte_src's ucs4_to_inc: neither is mapped.
  const call_result r = convert(st.get(), "a\xF0\x83");
  // With mapping, 0xF0 would fail with EILSEQ and 0x83 would be replaced and counted; a return of
  // 0 shows that neither happened.
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "a\xF0\x83");
}

namespace {
// Upper-cases letters, calls 'q' illegal and 'n' (and 0xF0) non-identical.
int test_inc_conv(uint32_t *out, uint32_t in) {
  // The return value is the verdict: -1 for illegal, 0 for non-identical, 1 for converted. *out is
  // stored only with 1, so a caller must not use it after the other two.
  if (in == 'q')
    return -1;
  if (in == 'n' || in == 0xF0)
    return 0;
  *out = (in >= 'a' && in <= 'z') ? in - 32 : in;
  return 1;
}
int translit_calls = 0;
// Ignores the text it is given and answers with one code, '*'. The length is in bytes, so 4 means
// one uint32_t. The counter shows whether the engine called it at all.
int counting_translit(uint32_t *out, uint32_t *out_len, const uint32_t *, size_t) {
  ++translit_calls;
  out[0] = '*';
  *out_len = 4;
  return 1;
}
} // namespace

TEST(loop, inc_conv_replaces_the_two_mappings) {
  test_state st(&byte_src, &ascii_dst);
  st->inc_conv = test_inc_conv;
  call_result r = convert(st.get(), "abn");
  EXPECT_EQ(r.ret, 1u); // 'n' is non-identical: replaced and counted
  EXPECT_EQ(r.out, "AB?");
  r = convert(st.get(), "aq");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(r.consumed, 1u);
  st->flags = CONV_HEX_ILLEGAL;
  r = convert(st.get(), "aq");
  // 'q' turns into "IL--71", its byte 0x71 in hex, after the converted 'A'. Illegal input settled
  // by a flag does not count as non-identical, hence 0.
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "AIL--71");
}

TEST(loop, inc_conv_non_identical_without_ucs4_form_gets_an_empty_text) {
  test_state st(&byte_src, &ascii_dst);
  st->inc_conv = test_inc_conv;
  st->transliterate_fn = counting_translit;
  st->flags = CONV_TRANSLIT_NON_ID;
  // The counter is shared by the whole file, so it starts from zero here; it must reach 1 for 'n'
  // and stay there for 0xF0.
  translit_calls = 0;
  call_result r = convert(st.get(), "n");
  EXPECT_EQ(r.out, "*");
  EXPECT_EQ(translit_calls, 1);
  r = convert(st.get(), "\xF0"); // inc_to_ucs4 fails: empty text, no transliteration
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "?");
  EXPECT_EQ(translit_calls, 1);
  st->flags = CONV_HEX_NON_ID;
  r = convert(st.get(), "\xF0");
  EXPECT_EQ(r.ret, 1u);
  // The hex form shows the source code itself, so it works for a character that has no UCS-4 form.
  EXPECT_EQ(r.out, "NI--F0");
}

TEST(loop, wide_source_reads_with_read_wchar) {
  test_state st(&u32_src, &ascii_dst);
  st->from_wchar = 1;
  const std::string in = u32_host({'h', 'i'});
  call_result r = convert(st.get(), in);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "hi");
  EXPECT_EQ(r.in_left, 0u);
  // A partial unit at the end is EINVAL, not consumed.
  r = convert(st.get(), in + "ab");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EINVAL);
  // The input is 10 bytes: two whole units of 4 are consumed and written, and the 2 bytes over
  // remain for the caller.
  EXPECT_EQ(r.in_left, 2u);
  EXPECT_EQ(r.out, "hi");
}

TEST(loop, wide_target_writes_with_output_wchar) {
  test_state st(&byte_src, &u32_dst);
  st->to_wchar = 1;
  const call_result r = convert(st.get(), "hi");
  // The expected bytes are in host order, which tells output_wchar's work from the big-endian form
  // that the same descriptor writes without to_wchar.
  EXPECT_EQ(r.out, u32_host({'h', 'i'}));
}

TEST(loop, source_private_data_is_checkpointed_per_character_and_rolled_back_on_failure) {
  test_state st(&hooked_src, &hooked_dst);
  hook_log.clear();
  call_result r = convert(st.get(), "ab");
  EXPECT_EQ(r.ret, 0u);
  // The source is saved before each read and the target before each write, giving one pair per
  // character; success restores nothing.
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.save", "dst.save", "src.save", "dst.save"}));
  hook_log.clear();
  r = convert(st.get(), "a\xFF");
  EXPECT_TRUE(r.failed());
  // 'a' completes its pair. 0xFF fails after the source was saved and before the target was, so
  // only the source has something to roll back.
  EXPECT_EQ(hook_log,
            (std::vector<std::string>{"src.save", "dst.save", "src.save", "src.restore"}));
  // A failed run rolls the target back; E2BIG between characters, at the end of the call,
  // restores nothing.
  hook_log.clear();
  st->flags = CONV_HEX_ILLEGAL;
  // "IL--FF" needs 6 bytes and has 5. The target has been saved by then, so both sides are
  // restored, the target first.
  r = convert(st.get(), "\xFF", 5);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(hook_log,
            (std::vector<std::string>{"src.save", "dst.save", "dst.restore", "src.restore"}));
  hook_log.clear();
  // 'a' fills the single byte, and the call ends before 'b' is begun: no second save, so nothing
  // to undo.
  r = convert(st.get(), "ab", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.save", "dst.save"}));
}

TEST(loop, flags_are_read_afresh_and_unknown_bits_change_nothing) {
  test_state st(&byte_src, &ascii_dst);
  // The sign bit stands for a flag the loop does not know: 0xFF still fails as without flags, and
  // the call leaves the bit in place.
  st->flags = static_cast<int32_t>(0x80000000u);
  call_result r = convert(st.get(), "a\xFF");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, EILSEQ);
  EXPECT_EQ(st->flags, static_cast<int32_t>(0x80000000u));
  // Changing the field between calls is enough; the same state now drops the 0xFF that it just
  // refused.
  st->flags = CONV_DROP_ILLEGAL;
  r = convert(st.get(), "\xFF"
                        "b");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "b");
}
