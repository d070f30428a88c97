// Small encoding descriptors written for the engine's tests, and helpers to drive the engine.
// The engine knows no encoding, so its tests use these instead of GB18030 and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generic_iconv/generic_iconv.h"

namespace engine_test {

// byte_src: one byte per character, internal code = the byte.
//   0xFF       EILSEQ, extent 1
//   0xFE       consumed, no character stored (-1)
//   0xF0       a character without UCS-4 form (illegal after the read)
//   0x00-0x7F  UCS-4 = the byte
//   0x80 U+FF21 FULLWIDTH A   0x81 U+3002 IDEOGRAPHIC FULL STOP   0x82 U+2026 ELLIPSIS
//   0x83 U+4E00 (no transliteration)   0x84 U+00C1 (composed 0xFFFF0001 in ascii_dst)
//   0x85 U+00C2 (composed 0xFFFF0002, which has no decomposition entry)   0x86 U+3000
//   other bytes: U+0100 + byte
//   source codes 0xFFFF0001-3 (composed codes of the compose tests): 'X', 'Y', 'Z'
// As a target (same-descriptor tests): writes a code below 0x100 as one byte.
extern const encoding_desc byte_src;

// ascii_dst: a target that represents only UCS-4 below 0x80 (everything else is non-identical),
// except U+00C1 -> 0xFFFF0001 and U+00C2 -> 0xFFFF0002 (composed target codes). Its writer
// writes codes below 0x80 as one byte and fails without a state code for any other code.
// non_id_chars "?". ucs4_to_inc converts the first character of what it is given (4 bytes).
extern const encoding_desc ascii_dst;
// The same with the three replacement characters "<?>".
extern const encoding_desc ascii_dst_multi;
// The same but its ucs4_to_inc rejects '-' (a broken target for the hexadecimal replacement).
extern const encoding_desc broken_dst;

// mb_src: multi-byte source for illegal-sequence extents.
//   0x00-0x7F one byte. 0x81-0x8F lead + trail 0x40-0x7E: two bytes, code lead<<8|trail;
//   a bad trail: EILSEQ, extent 2 (up to and including the offending byte); the lead at the end:
//   EINVAL, result 1 (the bytes present). 0x90 + two digits 0x30-0x39: three bytes; a bad byte:
//   EILSEQ up to and including it; cut short: EINVAL with the bytes present. Other bytes: EILSEQ,
//   extent 1. UCS-4: ASCII itself; two-byte 0x8F7E has none; other two-byte codes
//   U+4E00 + (lead - 0x81) * 63 + (trail - 0x40); three-byte codes U+0100 + the number.
extern const encoding_desc mb_src;

// u32_dst: a target that represents every UCS-4 value. output_char writes a code as 4 bytes
// big-endian, output_wchar as one host-order 32-bit unit. non_id_chars U+FFFD.
extern const encoding_desc u32_dst;
// u32_gap_dst: u32_dst without codes for U+4E01-U+9FFF (non-identical), so that of mb_src's
// two-byte characters only 0x81 0x40 (U+4E00) has a code.
extern const encoding_desc u32_gap_dst;
// u32_src: a wide source. read_wchar reads one host-order 32-bit unit (fewer than 4 bytes left:
// EINVAL, result 0; a value of 0x110000 or more: EILSEQ, extent 4); read_char reads one byte.
extern const encoding_desc u32_src;
// The same two without their wide operation (for the open's preconditions).
extern const encoding_desc u32_src_no_wchar;
extern const encoding_desc u32_dst_no_wchar;

// hooked_src / hooked_dst: byte_src and ascii_dst with private data whose init/save/restore
// hooks record their calls in hook_log ("src.init", "src.save", "src.restore", "dst.init", ...).
// hooked_dst also has an output_reset that writes '#' (E2BIG without room).
extern const encoding_desc hooked_src;
extern const encoding_desc hooked_dst;
// The private record of the hooked descriptors (made with malloc).
struct hook_udata {
  int inits;
  int saves;
  int restores;
};

extern std::vector<std::string> hook_log;
// While set, the init_udata of hooked_src (hooked_dst) fails with errno ENOMEM.
extern bool fail_src_init;
extern bool fail_dst_init;

// A state holding the two descriptors (zero-filled as the open's caller makes it), opened with
// generic_iconv_open_with_translit and no transliteration library, closed by the destructor.
struct test_state {
  generic_state st{};
  test_state(const encoding_desc *from, const encoding_desc *to, int flags = 0);
  ~test_state();
  test_state(const test_state &) = delete;
  test_state &operator=(const test_state &) = delete;
  generic_state *operator->() { return &st; }
  generic_state *get() { return &st; }
};

// What one call of _generic_iconv did.
struct call_result {
  size_t ret = 0;       // the result
  int err = 0;          // errno after the call
  std::string out;      // the bytes written
  size_t consumed = 0;  // input bytes consumed
  size_t in_left = 0;   // *inbytesleft after the call
  size_t room_left = 0; // *outbytesleft after the call
  bool failed() const { return ret == static_cast<size_t>(-1); }
};

// One conversion call on the input with the given room. The output area is checked for writes
// beyond the room.
call_result convert(generic_state *st, std::string_view in, size_t room = 64);
// A reset with an output buffer of the given room.
call_result reset(generic_state *st, size_t room = 64);
// A reset with a null output pointer (outbuf itself non-null, *outbuf null).
call_result reset_no_output(generic_state *st);

// Bytes as readable text for failure messages.
std::string show(std::string_view bytes);

// A regular expression that matches the text literally (for EXPECT_DEATH).
std::string literal_re(std::string_view text);

} // namespace engine_test
