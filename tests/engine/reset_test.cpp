// The reset: with and without an output buffer, pending characters that do not fit,
// the closing sequence, the private-data hooks.
#include <gtest/gtest.h>

#include <cerrno>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

// A reset with an empty escape buffer and no hooks returns 0 and writes nothing in each of the
// call forms tried here: with room, with *outbuf null, with outbuf null, and with only *inbuf
// null.
TEST(reset, with_nothing_pending) {
  test_state st(&byte_src, &ascii_dst);
  call_result r = reset(st.get(), 10);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "");
  r = reset_no_output(st.get());
  EXPECT_EQ(r.ret, 0u);
  // outbuf itself null.
  EXPECT_EQ(_generic_iconv(st.get(), nullptr, nullptr, nullptr, nullptr), 0u);
  // *inbuf null is a reset too.
  const char *in = nullptr;
  // The non-zero length shows that a null *inbuf is enough to make the call a reset, whatever
  // *inbytesleft holds.
  size_t in_left = 5;
  EXPECT_EQ(_generic_iconv(st.get(), &in, &in_left, nullptr, nullptr), 0u);
}

TEST(reset, writes_pending_escape_characters_once) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  call_result r = convert(st.get(), "IL");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.in_left, 0u);
  EXPECT_EQ(st->esc_buf_len, 2);
  // The two held characters and "x" need three bytes. With room for one the call fails, and the
  // held "IL" must survive for the reset below to write it.
  r = convert(st.get(), "x", 1);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  r = reset(st.get(), 10);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL");
  EXPECT_EQ(st->esc_buf_len, 0);
  r = reset(st.get(), 10);
  EXPECT_EQ(r.out, "");
}

// The three held characters and the later "-C3" form "IL--C3", which gives the single byte 0xC3.
// ascii_write refuses codes from 0x80, so that byte can't have come through it.
TEST(reset, without_output_keeps_pending_characters) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL-");
  call_result r = reset_no_output(st.get());
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(st->esc_buf_len, 3);
  r = convert(st.get(), "-C3");
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "\xC3");
}

// Pending characters go out whole or not at all: three are held, so room 2 writes none of them and
// room 3 is just enough.
TEST(reset, pending_characters_that_do_not_fit_stay_pending) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL-");
  errno = 0;
  call_result r = reset(st.get(), 2);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(st->esc_buf_len, 3);
  EXPECT_EQ(st->_errno, E2BIG);
  r = reset(st.get(), 3);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL-");
}

TEST(reset, pending_escape_on_one_descriptor_is_written_as_it_is) {
  test_state st(&byte_src, &byte_src, CONV_UNHEX_NON_ID);
  convert(st.get(), "NI-");
  const call_result r = reset(st.get(), 10);
  EXPECT_EQ(r.out, "NI-");
}

namespace {
// Changes only '-', so the output tells whether the pending characters went through inc_conv.
int dash_to_underscore(uint32_t *out, uint32_t in) {
  *out = in == '-' ? '_' : in;
  return 1;
}
} // namespace

TEST(reset, pending_escape_is_mapped_through_inc_conv_when_set) {
  test_state st(&byte_src, &ascii_dst, CONV_UNHEX_ILLEGAL);
  st->inc_conv = dash_to_underscore;
  convert(st.get(), "IL-");
  const call_result r = reset(st.get(), 10);
  EXPECT_EQ(r.out, "IL_");
}

TEST(reset, hooks_and_closing_sequence) {
  test_state st(&hooked_src, &hooked_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL");
  hook_log.clear();
  call_result r = reset(st.get(), 10);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "IL#");
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.restore", "dst.save", "dst.output_reset",
                                                "src.init", "dst.init"}));
  // Without an output buffer: no restore, no writes, but both records re-initialised.
  hook_log.clear();
  r = reset_no_output(st.get());
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.init", "dst.init"}));
  // init_hook clears the record before it sets inits, so the value stays 1 after the open and two
  // resets.
  EXPECT_EQ(static_cast<hook_udata *>(st->from_enc_udata)->inits, 1);
}

TEST(reset, closing_sequence_that_does_not_fit) {
  test_state st(&hooked_src, &hooked_dst, CONV_UNHEX_ILLEGAL);
  convert(st.get(), "IL");
  hook_log.clear();
  // "IL" uses both bytes and leaves none for '#', so dst_output_reset reports E2BIG. No init
  // follows in the log, and the next reset needs room for '#' alone.
  call_result r = reset(st.get(), 2);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.err, E2BIG);
  EXPECT_EQ(r.out, "IL"); // the escape characters were written; the closing sequence was not
  EXPECT_EQ(st->esc_buf_len, 0);
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.restore", "dst.save", "dst.output_reset"}));
  r = reset(st.get(), 1);
  EXPECT_EQ(r.ret, 0u);
  EXPECT_EQ(r.out, "#");
}

TEST(reset, success_changes_neither_errno_nor_the_count) {
  test_state st(&byte_src, &ascii_dst);
  convert(st.get(), "\x83");
  EXPECT_EQ(st->num_non_identical, 1u);
  // Set after the conversion and read straight after the reset, so only the reset could have
  // changed it.
  errno = EDOM;
  char buf[4];
  char *o = buf;
  size_t left = 4;
  EXPECT_EQ(_generic_iconv(st.get(), nullptr, nullptr, &o, &left), 0u);
  EXPECT_EQ(errno, EDOM);
  EXPECT_EQ(st->num_non_identical, 1u);
}

TEST(reset, clears_the_state_code) {
  test_state st(&byte_src, &ascii_dst);
  convert(st.get(), "\xFF");
  EXPECT_EQ(st->_errno, EILSEQ);
  // Clearing the state code needs no output buffer.
  reset_no_output(st.get());
  EXPECT_EQ(st->_errno, 0);
}
