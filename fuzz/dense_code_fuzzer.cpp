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
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>

#include "encodings/gb18030/gb18030.h"
#include "fuzz/require.h"
#include "generic_iconv/generic_iconv.h"
#include "icv/gb18030_dense.h"

namespace {

struct reading {
  int count;
  int error; // the state code the reader left
  uint32_t inc;
};

reading read_with_descriptor(const unsigned char *s, size_t n) {
  generic_state st{};
  reading r{0, 0, INC_NONE};
  r.count = gb18030_desc.read_char(&st, s, n, &r.inc);
  r.error = st._errno;
  return r;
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

void check_encoding(uint32_t raw) {
  const auto wc = static_cast<wchar_t>(static_cast<int32_t>(raw));
  char bytes[4] = {'\x5A', '\x5A', '\x5A', '\x5A'};
  const int encoded = __wctomb_dense_gb18030(nullptr, bytes, wc);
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
