// The stand-in transliteration library (cjkv_translit.so.1): ASCII approximations of fullwidth
// forms, common CJK punctuation and a few characters beyond the Basic Multilingual Plane
// (mathematical bold letters, three emoji), which a GB18030 target of this edition lacks. It
// exports one C function, "transliterate", with the call contract of transliterate_fn_t: it writes
// at most 11 UCS-4 characters to out, stores their length in bytes in *out_len and returns
// non-zero; it returns 0 (failure) for any text with a character that it has no approximation for.
// A text of several characters is transliterated character by character and fails as a whole when
// any character fails or the result would exceed 11 characters.
#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"
#include "icv/export.h"

namespace {

constexpr size_t max_out_chars = 11;

struct approximation {
  uint32_t ucs4;
  const char *ascii;
};

// Sorted by code point.
constexpr approximation table[] = {
    {0x2014, "--"},   // EM DASH
    {0x2015, "--"},   // HORIZONTAL BAR
    {0x2018, "'"},    // LEFT SINGLE QUOTATION MARK
    {0x2019, "'"},    // RIGHT SINGLE QUOTATION MARK
    {0x201C, "\""},   // LEFT DOUBLE QUOTATION MARK
    {0x201D, "\""},   // RIGHT DOUBLE QUOTATION MARK
    {0x2026, "..."},  // HORIZONTAL ELLIPSIS
    {0x3000, " "},    // IDEOGRAPHIC SPACE
    {0x3001, ","},    // IDEOGRAPHIC COMMA
    {0x3002, "."},    // IDEOGRAPHIC FULL STOP
    {0x3008, "<"},    // LEFT ANGLE BRACKET
    {0x3009, ">"},    // RIGHT ANGLE BRACKET
    {0x300A, "<<"},   // LEFT DOUBLE ANGLE BRACKET
    {0x300B, ">>"},   // RIGHT DOUBLE ANGLE BRACKET
    {0x300C, "\""},   // LEFT CORNER BRACKET (a primary quotation mark)
    {0x300D, "\""},   // RIGHT CORNER BRACKET
    {0x300E, "'"},    // LEFT WHITE CORNER BRACKET (a secondary quotation mark)
    {0x300F, "'"},    // RIGHT WHITE CORNER BRACKET
    {0x3010, "["},    // LEFT BLACK LENTICULAR BRACKET
    {0x3011, "]"},    // RIGHT BLACK LENTICULAR BRACKET
    {0x1F44D, "+1"},  // THUMBS UP SIGN
    {0x1F600, ":-D"}, // GRINNING FACE
    {0x1F642, ":-)"}, // SLIGHTLY SMILING FACE
};

// Appends the approximation of one character; false when there is none or no room.
bool append(uint32_t c, uint32_t *out, size_t *n) {
  // FULLWIDTH ! .. FULLWIDTH ~, MATHEMATICAL BOLD CAPITAL A .. Z and SMALL A .. Z.
  uint32_t letter = 0;
  if (c >= 0xFF01 && c <= 0xFF5E)
    letter = c - 0xFEE0;
  else if (c >= 0x1D400 && c <= 0x1D419)
    letter = 'A' + (c - 0x1D400);
  else if (c >= 0x1D41A && c <= 0x1D433)
    letter = 'a' + (c - 0x1D41A);
  if (letter != 0) {
    if (*n >= max_out_chars)
      return false;
    out[(*n)++] = letter;
    return true;
  }
  for (const approximation &a : table) {
    if (a.ucs4 != c)
      continue;
    for (const char *p = a.ascii; *p != '\0'; ++p) {
      if (*n >= max_out_chars)
        return false;
      out[(*n)++] = static_cast<unsigned char>(*p);
    }
    return true;
  }
  return false;
}

} // namespace

extern "C" ICV_EXPORT int transliterate(uint32_t *out, uint32_t *out_len, const uint32_t *in,
                                        size_t in_len) {
  if (in_len == 0 || in_len % 4 != 0)
    return 0;
  size_t n = 0;
  for (size_t i = 0; i < in_len / 4; ++i) {
    if (!append(in[i], out, &n))
      return 0;
  }
  *out_len = static_cast<uint32_t>(n * 4);
  return 1;
}

// The library's function must have the type that the engine calls it through.
static_assert(std::is_same_v<decltype(&transliterate), transliterate_fn_t>);
