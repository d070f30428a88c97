/*
 * Builds random text by drawing one piece at a time from a weighted mix and appending its bytes.
 * The constructor splits the mix into kinds_ and choose_, whose indexes must stay parallel, and
 * both public methods loop over append_piece. The caller's generator supplies the randomness, so a
 * seed repeats its text only while the order and number of draws stay the same. The mix must hold
 * at least one piece.
 */
#include "tests/support/gb18030_random_text.h"

#include <cstdint>

#include "tests/support/gb18030_reference.h"

namespace gb18030_random {

namespace {

// Draws the index of a piece of the mix with the piece's weight.
std::discrete_distribution<size_t> choice_among(std::initializer_list<weighted_piece> mix) {
  // The weights need not add up to 1: weights 3 and 1 give index 0 three times in four.
  std::vector<double> weights;
  for (const weighted_piece &p : mix)
    weights.push_back(p.weight);
  return std::discrete_distribution<size_t>(weights.begin(), weights.end());
}

std::vector<piece> kinds_of(std::initializer_list<weighted_piece> mix) {
  std::vector<piece> kinds;
  for (const weighted_piece &p : mix)
    kinds.push_back(p.kind);
  return kinds;
}

} // namespace

text_generator::text_generator(std::initializer_list<weighted_piece> mix)
    : kinds_(kinds_of(mix)), choose_(choice_among(mix)) {}

std::string text_generator::pieces(std::mt19937 &rng, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i)
    append_piece(rng, text);
  return text;
}

std::string text_generator::at_least(std::mt19937 &rng, size_t size) {
  std::string text;
  // Four spare bytes take the overshoot of a four-byte piece; a longer piece may make the string
  // grow again.
  text.reserve(size + 4);
  while (text.size() < size)
    append_piece(rng, text);
  return text;
}

void text_generator::append_piece(std::mt19937 &rng, std::string &text) {
  const auto byte = [&](int lo, int hi) {
    return static_cast<char>(std::uniform_int_distribution<int>(lo, hi)(rng));
  };
  const auto lead = [&] { return byte(0x81, 0xFE); };
  const auto digit = [&] { return byte(0x30, 0x39); };
  const auto coin = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
  // The bytes of a braced list are drawn in their order.
  switch (kinds_[choose_(rng)]) {
  case piece::letter:
    text += byte('a', 'z');
    break;
  case piece::space:
    text += ' ';
    break;
  case piece::newline:
    text += '\n';
    break;
  case piece::two_byte:
    // Two ranges leave out 7F, which is no second byte. The coin picks the range first, so each of
    // the 63 low values comes about twice as often as each of the 127 high ones.
    text += {lead(), coin() ? byte(0x40, 0x7E) : byte(0x80, 0xFE)};
    break;
  case piece::mapped_four_byte:
    text += gb18030_reference::four_byte_code(std::uniform_int_distribution<uint32_t>(
        0, gb18030_reference::mapped_four_byte_codes - 1)(rng));
    break;
  case piece::unmapped_four_byte:
    // Lead byte 85 already gives index 4 * 12600 = 50400, past the last mapped index 39419.
    text += {byte(0x85, 0xFE), digit(), lead(), digit()};
    break;
  case piece::bad_lead:
    text += coin() ? '\x80' : '\xFF';
    break;
  case piece::bad_second_byte:
    text += {lead(), byte(0x00, 0x2F)};
    break;
  case piece::bad_third_byte:
    text += {lead(), digit(), byte(0x20, 0x7F)};
    break;
  case piece::bad_fourth_byte:
    text += {lead(), digit(), lead(), byte(0x40, 0x7E)};
    break;
  case piece::escape_prefix:
    text += "IL--";
    break;
  case piece::escape_letter:
    text += 'I';
    break;
  case piece::cut_escape:
    text += "IL--4";
    break;
  case piece::digit_or_capital:
    text += byte('0', 'F');
    break;
  case piece::any_byte:
    text += byte(0x00, 0xFF);
    break;
  case piece::nul:
    // Appended as a char: a string literal would end at its first byte and add nothing.
    text += '\0';
    break;
  case piece::loop_letters: {
    // The bound below is inclusive and sizeof counts the final NUL, hence the - 2: 17 letters,
    // indexes 0 to 16.
    static constexpr char letters[] = "abcxyz ILN-0123F\n";
    const int n = std::uniform_int_distribution<int>(0, 24)(rng) * 2;
    for (int i = 0; i < n; ++i)
      text += letters[std::uniform_int_distribution<size_t>(0, sizeof letters - 2)(rng)];
    break;
  }
  case piece::long_ascii_run:
    text.append(16 + 3 * std::uniform_int_distribution<size_t>(0, 24)(rng), 'q');
    break;
  case piece::four_byte_edge:
    // The first has index (3 * 10 + 1) * 1260 + 36 * 10 = 39420; the second is the code of
    // U+10FFFF.
    text += coin() ? "\x84\x31\xA5\x30" : "\xE3\x32\x9A\x35";
    break;
  case piece::bad_lead_or_second:
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
      text += coin() ? '\x80' : '\xFF';
    else
      text += {lead(), byte(0x00, 0x3F)};
    break;
  case piece::escape: {
    static constexpr char digits[] = "0123456789abcdefABCDEFgG";
    const auto any_digit = [&] {
      return digits[std::uniform_int_distribution<size_t>(0, sizeof digits - 2)(rng)];
    };
    text += coin() ? "IL--" : "NI--";
    text += {any_digit(), any_digit()};
    break;
  }
  case piece::partial_escape:
    text += std::string(coin() ? "IL--" : "NI--")
                .substr(0, std::uniform_int_distribution<size_t>(1, 4)(rng));
    break;
  case piece::cut_character:
    // If another piece follows, its bytes are read as the rest: B0 and then "a" make a two-byte
    // character.
    text += coin() ? "\x81\x30" : "\xB0";
    break;
  }
}

} // namespace gb18030_random
