/*
 * Turns the bytes a converter wrote for the whole code space back into tables of values, and
 * compares two such tables. The text has no separators, so read_forward and read_reverse walk the
 * keys in the order the input had them, and `at` moves past one item at a time. For each key
 * read_item tells a value from that key's escapes; anything else, or bytes left over at the end,
 * throws instead of shifting the values of later keys. The tables then go through differences,
 * whose ascending result unexpected_differences relies on when it merges it with the expected
 * list.
 */
#include "tests/references/mapping.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "tests/references/code_space.h"
#include "tests/reverse/reverse_module.h"

namespace references {

namespace {

std::string code_name(uint32_t code) {
  if (code == no_value)
    return "none";
  // Two digits for each byte of the code keep the leading zeros: code 0 prints as "00", not "0".
  char name[16];
  std::snprintf(name, sizeof name, "%0*X", static_cast<int>(2 * code_length(code)), code);
  return name;
}

std::string scalar_name(uint32_t c) {
  if (c == no_value)
    return "none";
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", c);
  return name;
}

// The scalar value whose shortest UTF-8 form starts text at `at`, and the form's length; false
// where no such form starts there.
bool read_utf8_scalar(const std::string &text, size_t at, uint32_t &c, size_t &length) {
  if (at >= text.size())
    return false;
  const auto lead = static_cast<unsigned char>(text[at]);
  // The lead byte sets the length without being checked itself. A stray continuation byte such as
  // 0x85 counts as the start of a two-byte form here and is turned down by the comparison at the
  // end.
  length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (at + length > text.size())
    return false;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four. E1 B8 BF gives 0x1, then 0x78, then 0x1E3F.
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i)
    c = c << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  // Decoding takes only the payload bits; the form must be exactly the shortest one of c.
  return is_scalar(c) && text.compare(at, length, utf8_form(c)) == 0;
}

// The code of the grammar that starts text at `at`, and its length; false where none does.
bool read_gb18030_code(const std::string &text, size_t at, uint32_t &code, size_t &length) {
  const auto byte = [&text, at](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[at + i]));
  };
  if (at >= text.size())
    return false;
  if (byte(0) < 0x80) {
    code = byte(0);
    length = 1;
    return true;
  }
  // 0x80 and 0xFF are codes in every_code(), yet they are refused as output, so a converter that
  // writes one for a scalar value makes read_item throw. The size check must precede byte(1).
  if (byte(0) == 0x80 || byte(0) == 0xFF || at + 2 > text.size())
    return false;
  // The second byte alone settles the length, as 0x30-0x39 lies below every second byte of a
  // two-byte code: 81 30 begins a four-byte code, 81 40 is complete.
  const bool four = byte(1) >= 0x30 && byte(1) <= 0x39;
  length = four ? 4 : 2;
  if (at + length > text.size())
    return false;
  code = 0;
  for (size_t i = 0; i < length; ++i)
    code = code << 8 | byte(i);
  if (!four)
    return byte(1) >= 0x40 && byte(1) <= 0xFE && byte(1) != 0x7F;
  return byte(2) >= 0x81 && byte(2) <= 0xFE && byte(3) >= 0x30 && byte(3) <= 0x39;
}

// The value that a converter wrote at `at` for the item of the key: no_value where the item's
// escapes stand there, else what read_value reads there; moves `at` past it. Throws
// std::runtime_error, naming the item, where neither stands there.
uint32_t read_item(const std::string &text, size_t &at, const std::string &escapes,
                   bool (*read_value)(const std::string &, size_t, uint32_t &, size_t &),
                   std::string (*key_name)(uint32_t), uint32_t key) {
  // The escapes must be tried first, because their own letters are readable values: "IL--80",
  // written for the code 0x80, would otherwise be read as U+0049 and leave `at` in the middle of
  // the escapes.
  if (text.compare(at, escapes.size(), escapes) == 0) {
    at += escapes.size();
    return no_value;
  }
  uint32_t value = 0;
  size_t length = 0;
  if (!read_value(text, at, value, length))
    throw std::runtime_error("the output at byte " + std::to_string(at) +
                             " is neither the value nor the escapes of " + key_name(key));
  at += length;
  return value;
}

void require_read_to_end(const std::string &text, size_t at) {
  if (at != text.size())
    throw std::runtime_error("the output goes on after its last item, at byte " +
                             std::to_string(at));
}

std::vector<difference> differences(difference::way direction, const std::vector<uint32_t> &ours,
                                    const std::vector<uint32_t> &theirs,
                                    uint32_t (*key_at)(size_t)) {
  if (ours.size() != theirs.size())
    throw std::invalid_argument("mappings of different code spaces");
  std::vector<difference> found;
  // Walking by position yields ascending keys, since every_code() ascends and a scalar value is
  // its own position.
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] != theirs[i])
      found.push_back({direction, key_at(i), ours[i], theirs[i]});
  return found;
}

} // namespace

std::vector<uint32_t> read_forward(const std::string &utf8) {
  std::vector<uint32_t> values;
  values.reserve(every_code().size());
  size_t at = 0;
  for (const uint32_t code : every_code())
    values.push_back(
        read_item(utf8, at, escaped("IL--", code_bytes(code)), read_utf8_scalar, code_name, code));
  require_read_to_end(utf8, at);
  return values;
}

std::vector<uint32_t> read_reverse(const std::string &gb18030) {
  // Surrogates keep this initial no_value: the loop skips them without moving `at`, because the
  // converted text held nothing for them.
  std::vector<uint32_t> codes(scalar_limit, no_value);
  size_t at = 0;
  for (uint32_t c = 0; c < scalar_limit; ++c)
    if (is_scalar(c))
      codes[c] =
          read_item(gb18030, at, escaped("NI--", utf8_form(c)), read_gb18030_code, scalar_name, c);
  require_read_to_end(gb18030, at);
  return codes;
}

void PrintTo(const difference &d, std::ostream *os) {
  const bool forward = d.direction == difference::way::forward;
  const auto key = forward ? code_name(d.key) : scalar_name(d.key);
  const auto value = forward ? scalar_name : code_name;
  *os << key << ": " << value(d.ours) << " against " << value(d.theirs);
}

std::vector<difference> forward_differences(const mapping &ours, const mapping &theirs) {
  return differences(difference::way::forward, ours.forward, theirs.forward,
                     [](size_t i) { return every_code()[i]; });
}

std::vector<difference> reverse_differences(const mapping &ours, const mapping &theirs) {
  return differences(difference::way::reverse, ours.reverse, theirs.reverse,
                     [](size_t i) { return static_cast<uint32_t>(i); });
}

std::string unexpected_differences(const std::vector<difference> &found,
                                   const std::vector<difference> &expected) {
  constexpr size_t most_listed = 40;
  // Both lists must already be sorted by this order, or set_difference and the merge below go
  // wrong. It leaves the values out, so a key with two different outcomes is reported once, as a
  // pair, and not as both missing and unexpected.
  const auto key_order = [](const difference &a, const difference &b) {
    return a.direction < b.direction || (a.direction == b.direction && a.key < b.key);
  };
  std::vector<difference> not_expected, not_found;
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::back_inserter(not_expected), key_order);
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::back_inserter(not_found), key_order);
  // Same key, other values: in neither list of set_difference, which compares keys alone.
  std::vector<std::pair<difference, difference>> other_values;
  // The walk may stop when either list runs out, as the rows left in the other have no partner and
  // are already in not_expected or not_found.
  for (size_t i = 0, j = 0; i < found.size() && j < expected.size();) {
    if (key_order(found[i], expected[j]))
      ++i;
    else if (key_order(expected[j], found[i]))
      ++j;
    else {
      if (!(found[i] == expected[j]))
        other_values.emplace_back(found[i], expected[j]);
      ++i, ++j;
    }
  }
  std::ostringstream listing;
  const auto list = [&listing](const char *heading, const std::vector<difference> &rows) {
    if (rows.empty())
      return;
    listing << rows.size() << " " << heading << ":\n";
    // The heading gives the full count, but at most 40 rows follow, which keeps a failure readable
    // when a whole plane of codes differs.
    for (size_t i = 0; i < rows.size() && i < most_listed; ++i) {
      listing << "  ";
      PrintTo(rows[i], &listing);
      listing << "\n";
    }
  };
  list("found and not expected", not_expected);
  list("expected and not found", not_found);
  if (!other_values.empty())
    listing << other_values.size() << " found with other values than expected:\n";
  for (size_t i = 0; i < other_values.size() && i < most_listed; ++i) {
    listing << "  ";
    PrintTo(other_values[i].first, &listing);
    listing << ", expected ";
    PrintTo(other_values[i].second, &listing);
    listing << "\n";
  }
  return listing.str();
}

} // namespace references
