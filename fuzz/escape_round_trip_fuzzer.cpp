// Fuzz target: the way there and back of the hexadecimal escapes, for the source of each pair to
// UTF-8 of the build (the first byte of the input chooses it; 0 is the 2000 edition's GB18030).
// Its text goes to UTF-8 with CONV_HEX_ILLEGAL, so each byte of an illegal or unmapped unit
// becomes "IL--" and two digits; the UTF-8 comes back to the charset through a state with the
// UTF-8 descriptor as source and the charset's descriptor as target and CONV_UNHEX_ILLEGAL, fed
// in windows chosen by the input so that escapes are cut between calls. The result must be the
// original bytes exactly.
//
// Which texts qualify: every valid character must come back as itself, which holds because each
// charset's forward tables are one-to-one and its reverse table is their inverse; and the text
// must not itself hold an escape ("IL--" and two hexadecimal digits as characters), which the way
// back would turn into a byte. An escape written for an illegal unit cannot merge with the text
// around it: it starts with "I", which is neither a hyphen nor a digit, so no text before it can
// reach it as a later position of an escape, and once complete it is taken whole. An incomplete
// character at the end makes the way there stop with EINVAL, so the text is cut in front of it.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encodings/gb18030/gb18030.h"
#include "encodings/gb18030/gb18030_editions.h"
#include "encodings/gb2312/gb2312.h"
#include "encodings/gbk/gbk.h"
#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_strict.h"
#include "fuzz/escape_text.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/pairs_under_fuzz.h"
#include "fuzz/require.h"
#include "fuzz/unit_reference.h"
#include "generic_iconv/generic_iconv.h"

namespace {

// The descriptors of the charset of a name in a module's file name, as the source of the way there
// and the target of the way back: for UTF-8, the strict reader's (which the pairs from UTF-8 read
// with) and utf8_desc.
struct charset_descriptors {
  std::string_view name;
  const encoding_desc *source;
  const encoding_desc *target;
};

const charset_descriptors &descriptors_named(std::string_view name) {
  static constexpr charset_descriptors every_charset[] = {
      {"GB18030", &gb18030_desc, &gb18030_desc},
      {"GB18030-2005", &gb18030_2005_desc, &gb18030_2005_desc},
      {"GB18030-2022", &gb18030_2022_desc, &gb18030_2022_desc},
      {"GBK", &gbk_desc, &gbk_desc},
      {"GB2312", &gb2312_desc, &gb2312_desc},
      {"UTF-8", &utf8_strict_desc, &utf8_desc},
  };
  for (const charset_descriptors &d : every_charset)
    if (d.name == name)
      return d;
  require(false, "every source of the build has its descriptors here");
  return every_charset[0];
}

// The length of the longest start of the text that ends in no incomplete character. Where an
// illegal unit spares the byte after it, a lead byte in front of an incomplete character is an
// illegal unit only while that character follows, and cut off once it is cut away: so the text is
// cut again until nothing is left to cut.
size_t complete_length(unit_reference::charset c, const unsigned char *text, size_t n) {
  for (;;) {
    size_t pos = 0;
    while (pos < n) {
      const unit_reference::unit u = unit_reference::unit_at(c, text + pos, n - pos);
      if (u.kind == unit_reference::unit_kind::incomplete)
        break;
      pos += u.length;
    }
    if (pos == n)
      return n;
    n = pos;
  }
}

// A state of the engine for any pair of descriptors, opened and closed with it.
class engine_state {
public:
  engine_state(const encoding_desc *from, const encoding_desc *to, int flags) : st_{} {
    st_.from_enc = from;
    st_.to_enc = to;
    st_.flags = flags;
    require(_generic_iconv_open(&st_) == 1, "the engine opens a state for any pair");
  }
  engine_state(const engine_state &) = delete;
  engine_state &operator=(const engine_state &) = delete;
  ~engine_state() { _generic_iconv_close(&st_); }

  // Converts in[0..n) in windows of the given size (0: all at once) with ample room, then resets
  // with room; returns everything written. Every call must succeed or stop with EINVAL at the end
  // of its window.
  std::vector<unsigned char> convert(const unsigned char *in, size_t n, size_t window) {
    std::vector<unsigned char> out(6 * n + 64);
    char *out_ptr = reinterpret_cast<char *>(out.data());
    size_t room = out.size();
    size_t pos = 0;
    size_t end = 0;
    while (end < n) {
      end = window == 0 ? n : std::min(n, end + window);
      const char *in_ptr = reinterpret_cast<const char *>(in + pos);
      size_t in_left = end - pos;
      const size_t result = _generic_iconv(&st_, &in_ptr, &in_left, &out_ptr, &room);
      require(result != static_cast<size_t>(-1) || (errno == EINVAL && end < n),
              "a qualifying text converts; only a window may end inside a character");
      pos = end - in_left;
    }
    require(pos == n, "a qualifying text is consumed whole");
    require(_generic_iconv(&st_, nullptr, nullptr, &out_ptr, &room) == 0, "the reset succeeds");
    out.resize(out.size() - room);
    return out;
  }

private:
  generic_state st_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_input in(data, size);
  const pair_under_fuzz &pair = pair_to_utf8_chosen_by(in.take_byte());
  const charset_descriptors &charset = descriptors_named(pair.from);
  const size_t window = in.take_byte() % 17;
  const unsigned char *text = in.rest();
  const size_t n = complete_length(source_of(pair), text, in.rest_size());
  if (round_trip::holds_escape_text_in(source_of(pair),
                                       std::string_view(reinterpret_cast<const char *>(text), n)))
    return 0;

  engine_state there(charset.source, &utf8_desc, CONV_HEX_ILLEGAL);
  const std::vector<unsigned char> utf8 = there.convert(text, n, 0);
  engine_state back(&utf8_desc, charset.target, CONV_UNHEX_ILLEGAL);
  const std::vector<unsigned char> again = back.convert(utf8.data(), utf8.size(), window);
  require(again == std::vector<unsigned char>(text, text + n),
          "the escapes' round trip gives back the original bytes");
  return 0;
}
