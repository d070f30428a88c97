// Random GB18030 text for the tests, seeded by them: a mix of pieces (characters of every length,
// every kind of illegal unit, text that looks like escapes, any byte), each drawn with its weight.
// The byte formulas are those of gb18030_reference.h.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace gb18030_random {

enum class piece {
  letter,             // a to z
  space,              // " "
  newline,            // "\n"
  two_byte,           // a lead byte, then a second byte from 40-7E or from 80-FE
  mapped_four_byte,   // any four-byte code with a character
  unmapped_four_byte, // a well-formed four-byte code from lead byte 85 on: it has no character
  bad_lead,           // 80 or FF, which begin no character
  bad_second_byte,    // a lead byte, then 00-2F
  bad_third_byte,     // a lead byte and a digit, then 20-7F
  bad_fourth_byte,    // a lead byte, a digit and a lead byte, then 40-7E
  escape_prefix,      // "IL--"
  escape_letter,      // "I"
  cut_escape,         // "IL--4", an escape without its last digit
  digit_or_capital,   // one of 0 to F in ASCII: digits, a few signs, capital letters
  any_byte,           // 00 to FF
  nul,                // 00
  loop_letters,       // up to 48 of a-c, x-z, space, newline and the letters of escapes
  long_ascii_run,     // 16 to 88 times "q": long enough for the bulk ASCII copy
  four_byte_edge,     // 84 31 A5 30, the first code after the mapped ones, or E3 32 9A 35
  bad_lead_or_second, // 80, FF, or a lead byte then 00-3F (a digit there begins a four-byte code)
  escape,             // "IL--" or "NI--", then two of 0-9, a-f, A-F, g, G
  partial_escape,     // the first one to four characters of "IL--" or "NI--"
  cut_character,      // 81 30 or B0: a character cut off where the text ends there
};

struct weighted_piece {
  piece kind;
  double weight;
};

class text_generator {
public:
  explicit text_generator(std::initializer_list<weighted_piece> mix);

  // A text of count pieces drawn from the mix.
  [[nodiscard]] std::string pieces(std::mt19937 &rng, size_t count);
  // A text of pieces drawn from the mix, as many as make at least size bytes.
  [[nodiscard]] std::string at_least(std::mt19937 &rng, size_t size);

private:
  void append_piece(std::mt19937 &rng, std::string &text);

  std::vector<piece> kinds_;
  std::discrete_distribution<size_t> choose_;
};

} // namespace gb18030_random
