// The UTF-8 encoding: its descriptor utf8_desc and the operations in its slots (its sides, which
// make the descriptor, are in utf8_sides.h). The internal code
// of UTF-8 is the character's UCS-4 value, so both mappings are copies and the work of this side
// is in the writer (RFC 2279 forms of one to six bytes) and the readers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/icv_assert.h"
#include "icv/descriptors.h"

// Length of a character indexed by its first byte, 1 to 6, or -2 for a byte that cannot begin a
// character (continuation bytes 0x80-0xBF, the two-byte over-long leads 0xC0 and 0xC1, 0xFE, 0xFF).
extern const int8_t number_of_bytes_in_utf8_char[256];

namespace encodings {

// First byte of each form, indexed by the form's length: the length marker in the high bits.
inline constexpr unsigned char utf8_lead_marker[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Length of the shortest RFC 2279 form of a 31-bit value; 0 for 0x80000000 and above, which have
// no form.
constexpr size_t utf8_form_length(uint32_t value) {
  if (value < 0x80u)
    return 1;
  if (value < 0x800u)
    return 2;
  if (value < 0x10000u)
    return 3;
  if (value < 0x200000u)
    return 4;
  if (value < 0x4000000u)
    return 5;
  if (value < 0x80000000u)
    return 6;
  return 0;
}

// output_char of utf8_desc: writes the character as its shortest RFC 2279 form and returns the
// bytes written (1 to 6). Returns 0 with E2BIG and nothing written when the form does not fit;
// returns 0 with no state code for 0x80000000 and above. The caller advances its output by the
// result. Inline so that a conversion loop can inline it per character. The bytes after the first
// carry six bits each, least significant last, so the form is written from its end; what is left
// of the value then fits beside the first byte's marker.
inline int write_utf8(generic_state *st, uint32_t inc, unsigned char *outbuf, size_t outbytesleft) {
  const size_t len = utf8_form_length(inc);
  if (len == 0)
    return 0; // no form: nothing written, and no state code, whatever the room
  if (len > outbytesleft) {
    st->_errno = E2BIG;
    return 0;
  }
  uint32_t rest = inc;
  for (size_t i = len - 1; i > 0; --i) {
    outbuf[i] = static_cast<unsigned char>(0x80u | (rest & 0x3Fu));
    rest >>= 6;
  }
  outbuf[0] = static_cast<unsigned char>(utf8_lead_marker[len] | rest);
  return static_cast<int>(len);
}

} // namespace encodings

// Writes the internal code, unexamined, as one 32-bit wide character in host byte order and
// returns 4; with fewer than 4 bytes of room, E2BIG and 0.
[[nodiscard]] int output_utf8_wchar(generic_state *st, uint32_t inc, unsigned char *outbuf,
                                    size_t outbytesleft);

// Internal code to UCS-4: the code itself, length 4, result 4. -1 (no character) gives -1 and
// stores nothing.
[[nodiscard]] int dummy_inc_to_ucs4(uint32_t *ucs4, size_t *ucs4_len, uint32_t inc);

// UCS-4 to internal code: exactly one character comes in, and its value is the code. Never fails.
// Inline so that a conversion loop can inline it per character.
[[nodiscard]] inline int dummy_ucs4_to_inc(uint32_t *inc, const uint32_t *ucs4, size_t ucs4_len) {
  ICV_ASSERT(ucs4_len == sizeof(unsigned));
  *inc = ucs4[0];
  return 4;
}

// Makes the private record (two 32-bit words, with malloc) when *udata is empty, then clears the
// low 12 bits of its first word. 1 on success; -1 with errno ENOMEM when the allocation fails,
// *udata left empty. A second call on the same pointer reuses the record.
[[nodiscard]] int init_unicode_udata(void **udata);

// Reads one UTF-8 character of up to six bytes. Returns its length and stores its value; over-long
// forms of three to six bytes, surrogates and values above U+10FFFF are accepted. EILSEQ: the
// result counts the bytes examined, the offending one included. EINVAL (the input ends inside the
// character): the result is 0.
[[nodiscard]] int read_utf8_char(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                                 uint32_t *inc);

// Reads one 32-bit wide character in host byte order, the input not necessarily aligned. Returns
// 4; EILSEQ for U+FFFE and U+FFFF (result 4, nothing stored); EINVAL with fewer than 4 bytes, the
// result then being the bytes left.
[[nodiscard]] int read_utf8_wchar(generic_state *st, const unsigned char *inbuf, size_t inbytesleft,
                                  uint32_t *inc);
