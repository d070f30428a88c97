// Fuzz target: the dense-code functions against the byte reader of the GB18030 descriptor. On the
// bytes of the input (handed over with exactly as many bytes available as there are), decoding
// with __mbtowc_dense_gb18030 and reading with the descriptor's read_char must agree:
// - a character for one means a character of the same length for the other, and encoding the
//   dense code again gives back exactly those bytes;
// - malformed bytes (EILSEQ) for one mean malformed bytes for the other;
// - bytes that run out for the decoder (-1, errno untouched) mean an incomplete character for the
//   reader, but for one documented case: with three bytes of a four-byte form available the
//   decoder asks for the fourth without looking at the third, where the reader already judges it.
// The first four input bytes are also taken as a dense code: a code that encodes must decode back
// to itself with the same length and read as a whole character; one that does not writes nothing.
// The same code is the wide form of GBK and GB2312, GB18030's dense code limited to each set: the
// wide reader of each descriptor must take it exactly when the set's byte reader takes the bytes
// that the code encodes to as one character with a value (a well-formed two-byte code outside the
// set reads as a character without one), with the same internal code, and the wide writer must
// write that internal code as the same dense code again.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>

#include "encodings/gb18030/gb18030.h"
#include "encodings/gb2312/gb2312.h"
#include "encodings/gbk/gbk.h"
#include "fuzz/require.h"
#include "generic_iconv/generic_iconv.h"
#include "icv/gb18030_dense.h"

namespace {

struct reading {
  int count;
  int error; // the state code the reader left
  uint32_t inc;
};

reading read_with(read_char_fn read, const unsigned char *s, size_t n) {
  generic_state st{};
  reading r{0, 0, INC_NONE};
  r.count = read(&st, s, n, &r.inc);
  r.error = st._errno;
  return r;
}

reading read_with_descriptor(const unsigned char *s, size_t n) {
  return read_with(gb18030_desc.read_char, s, n);
}

uint32_t packed(const char *bytes, int len) {
  uint32_t inc = 0;
  for (int i = 0; i < len; ++i)
    inc = (inc << 8) | static_cast<unsigned char>(bytes[i]);
  return inc;
}

// Judges the first n bytes at data, copied to a buffer of exactly n bytes so that looking past
// the bytes available is caught.
void check_decoding(const unsigned char *data, size_t n) {
  const std::unique_ptr<unsigned char[]> copy(new unsigned char[n]);
  std::memcpy(copy.get(), data, n);
  const unsigned char *s = copy.get();
  const char *text = reinterpret_cast<const char *>(s);
  constexpr int errno_marker = 12345;
  errno = errno_marker;
  wchar_t wc = static_cast<wchar_t>(-7);
  const int decoded = __mbtowc_dense_gb18030(nullptr, &wc, text, n);
  const int decode_errno = errno;
  errno = errno_marker;
  require(__mbtowc_dense_gb18030(nullptr, nullptr, text, n) == decoded,
          "decoding without a place for the code gives the same result");
  require(decode_errno == errno, "decoding without a place for the code sets the same errno");
  const reading r = read_with_descriptor(s, n);

  if (decoded >= 0) {
    const int length = decoded == 0 ? 1 : decoded; // 0 stands for the one byte of NUL
    require(r.error == 0 && r.count == length, "a decoded character reads with the same length");
    require((decoded == 0) == (wc == 0), "only NUL decodes with result 0");
    char again[4];
    require(__wctomb_dense_gb18030(nullptr, again, wc) == length,
            "the dense code of a character encodes to its length");
    require(std::memcmp(again, text, static_cast<size_t>(length)) == 0,
            "the dense code of a character encodes to its bytes");
    require(packed(again, length) == r.inc, "the reader's internal code is the character's bytes");
    return;
  }
  require(wc == static_cast<wchar_t>(-7), "a failed decoding stores nothing");
  require(r.inc == INC_NONE, "a failed read stores nothing");
  if (decode_errno == EILSEQ) {
    require(r.error == EILSEQ, "malformed for the decoder is malformed for the reader");
    return;
  }
  require(decode_errno == errno_marker, "a shortage leaves errno alone");
  const bool third_byte_judged = n == 3 && r.error == EILSEQ && r.count == 3;
  require((r.error == EINVAL && r.count == 0) || third_byte_judged,
          "a shortage for the decoder is an incomplete character for the reader");
}

// The dense code as the wide form of a set of GB18030's two-byte codes (desc): bytes is what the
// code encodes to (encoded of them, or -1 for a code without a character).
void check_wide_side_of_set(const encoding_desc &desc, uint32_t raw, const char *bytes,
                            int encoded) {
  unsigned char wide[4];
  std::memcpy(wide, &raw, 4);
  const reading r = read_with(desc.read_wchar, wide, 4);
  bool in_set = false;
  uint32_t inc = INC_NONE;
  if (encoded > 0) {
    const reading by_bytes =
        read_with(desc.read_char, reinterpret_cast<const unsigned char *>(bytes),
                  static_cast<size_t>(encoded));
    // A well-formed two-byte code outside the set reads as a character without a value.
    uint32_t ucs4[2] = {};
    size_t ucs4_len = 0;
    in_set = by_bytes.error == 0 && by_bytes.count == encoded &&
             desc.inc_to_ucs4(ucs4, &ucs4_len, by_bytes.inc) > 0;
    inc = by_bytes.inc;
  }
  require(r.count == 4, "the wide reader takes the four bytes of a dense code");
  if (!in_set) {
    require(r.error == EILSEQ && r.inc == INC_NONE,
            "the wide reader refuses the dense code of a character outside the set");
    return;
  }
  require(r.error == 0 && r.inc == inc,
          "the wide reader takes the dense code of a character of the set as its bytes read");
  generic_state st{};
  unsigned char again[4] = {};
  require(desc.output_wchar(&st, r.inc, again, sizeof again) == 4 && st._errno == 0 &&
              std::memcmp(again, wide, 4) == 0,
          "the wide writer writes a character of the set as its dense code");
}

void check_encoding(uint32_t raw) {
  const auto wc = static_cast<wchar_t>(static_cast<int32_t>(raw));
  char bytes[4] = {'\x5A', '\x5A', '\x5A', '\x5A'};
  const int encoded = __wctomb_dense_gb18030(nullptr, bytes, wc);
  check_wide_side_of_set(gbk_desc, raw, bytes, encoded);
  check_wide_side_of_set(gb2312_desc, raw, bytes, encoded);
  if (encoded < 0) {
    require(encoded == -1, "a code without a character gives -1");
    require(std::memcmp(bytes, "\x5A\x5A\x5A\x5A", 4) == 0,
            "a code without a character writes nothing");
    return;
  }
  require(encoded == 1 || encoded == 2 || encoded == 4, "a character has one, two or four bytes");
  const auto len = static_cast<size_t>(encoded);
  wchar_t back = 0;
  const int decoded = __mbtowc_dense_gb18030(nullptr, &back, bytes, len);
  require((decoded == 0 ? 1 : decoded) == encoded && back == wc,
          "an encoded code decodes back to itself");
  const reading r = read_with_descriptor(reinterpret_cast<const unsigned char *>(bytes), len);
  require(r.error == 0 && r.count == encoded, "an encoded code reads as one whole character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 0)
    check_decoding(data, size < 8 ? size : 8);
  // Every shorter prefix too: the verdicts on running out of bytes.
  for (size_t n = 1; n < size && n < 4; ++n)
    check_decoding(data, n);
  if (size >= 4) {
    uint32_t raw = 0;
    std::memcpy(&raw, data, 4);
    check_encoding(raw);
  }
  return 0;
}
