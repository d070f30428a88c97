// What the converter knows about the encoding of its input: how far the illegal unit reaches
// that the module refused at some position and what to call it, how long a character is, where
// a buffer may be cut so that the module sees no character cut off, and the code point of a
// character. One implementation per grammar of a source (the GB18030 of the 2000 edition, that of
// the later editions, GBK, GB2312, UTF-8), chosen by the source's name; for any other source the
// converter goes without one, leaving illegal input to the module's own behaviour flags.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace icv {

enum class illegal_kind {
  // A byte that cannot start a character: 0x80 or 0xFF in GB18030, a continuation byte or C0,
  // C1, F5-FF in UTF-8.
  bad_lead_byte,
  // A GB18030 lead byte (and maybe more) followed by a byte that cannot continue the character.
  bad_trail_byte,
  // A lead byte alone, where the sources that spare ASCII (GB18030-2005, GB18030-2022, GBK,
  // GB2312) end the unit: the next byte cannot follow it and is below 0x80, or a four-byte form
  // fails at its third or fourth byte. The bytes after it are read again.
  lone_lead_byte,
  // The input ended inside a character.
  truncated,
  // A well-formed code that the module does not map and that is no character: a GB18030
  // four-byte sequence from 0x8431A530 to 0x8F39FE39, after the Basic Multilingual Plane, or
  // beyond 0xE3329A35; a two-byte code that GBK or GB2312 has no character for.
  unmapped,
  // The GB18030 four-byte code of a character of a supplementary plane, 0x90308130 (U+10000) to
  // 0xE3329A35 (U+10FFFF) in order, which the module does not map.
  supplementary,
  // The start of a UTF-8 sequence followed by a byte that cannot continue it (E4 B8 41).
  cut_off,
  // A UTF-8 lead byte whose next byte would make an over-long form (C0 80, E0 80, F0 80).
  overlong,
  // ED followed by A0-BF: the form of a surrogate code point, U+D800-U+DFFF.
  surrogate,
  // F4 followed by 90-BF: a value above U+10FFFF.
  beyond_unicode,
  // Illegal input of a source that icv has no classifier for: only where it starts is known.
  unclassified,
};

struct illegal_unit {
  std::size_t length;
  illegal_kind kind;
};

class source_classifier {
public:
  virtual ~source_classifier() = default;

  // The illegal unit at the start of bytes, which the module refused. Throws std::logic_error
  // when the bytes are incomplete or form a character that the module accepts, since the
  // module never refuses those.
  virtual illegal_unit classify_illegal(std::span<const unsigned char> bytes) const = 0;
  // What a unit of the kind with these bytes is called in reports: "byte that begins no
  // character".
  virtual std::string describe(illegal_kind kind, std::span<const unsigned char> bytes) const = 0;
  // The length of the well-formed character at the start of bytes, which the module accepted.
  virtual std::size_t character_length(std::span<const unsigned char> bytes) const = 0;
  // The code point of the well-formed character that is the whole of bytes, where the
  // classifier can tell it without the module's tables.
  virtual std::optional<char32_t> code_point(std::span<const unsigned char> character) const = 0;
  // A length up to which bytes may be handed to the module without a unit cut off at its end,
  // judged from the last few bytes alone; bytes.size() when no such place is near the end.
  virtual std::size_t complete_prefix(std::span<const unsigned char> bytes) const = 0;
  // A byte that is illegal input wherever it stands.
  virtual unsigned char illegal_byte() const = 0;
  // A bound below which every byte ends the unit it stands in, as a character of its own or the
  // last byte of an illegal unit, so that what comes before it depends on nothing after it;
  // 0 where the source has no such bound.
  virtual unsigned char unit_ending_bound() const { return 0; }
  // Whether the character ends a line: 0x0A, which is no byte of a longer character of GB18030,
  // whose trail bytes are 0x30 and above, nor of UTF-8, whose are 0x80 and above.
  virtual bool is_newline(std::span<const unsigned char> character) const {
    return character.size() == 1 && character[0] == 0x0A;
  }
};

// The classifier of the source that modules name so, or null.
const source_classifier *classifier_for(std::string_view source);

} // namespace icv
