/*
 * Tells the characters of a set by trial conversions to UTF-8 through one iconv(3) descriptor. The
 * unit found at construction by shortest_code is the step for illegal input, the first length
 * tried for a character and the grain of a cut. Lengths, code points and newlines all rest on
 * utf8_of, which resets the descriptor before each trial. Even const methods change the
 * descriptor's state, so two threads must not share an object.
 */
#include "iconv_units.h"

#include <algorithm>
#include <cerrno>

#include "fatal_error.h"
#include "shown_name.h"
#include "translation.h"
#include "utf8_units.h"

namespace icv {

namespace {

// A character of the sets of iconv(3) is no longer than this.
constexpr std::size_t longest_character = 8;

} // namespace

std::size_t shortest_code(const std::string &set) {
  const iconv_t cd = ::iconv_open(set.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return 1;
  const auto written = [cd](std::string text) {
    // Back to the initial state, so that a byte-order mark comes out in both trials and cancels in
    // the difference. UTF-16 gives 4 bytes for "A" and 6 for "AA", hence 2; without the reset both
    // would give 4.
    static_cast<void>(::iconv(cd, nullptr, nullptr, nullptr, nullptr));
    char out[64];
    char *in = text.data();
    std::size_t inleft = text.size();
    char *outp = out;
    std::size_t outleft = sizeof out;
    if (::iconv(cd, &in, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1))
      return std::size_t{0};
    return static_cast<std::size_t>(outp - out);
  };
  const std::size_t one = written("A");
  const std::size_t two = written("AA");
  ::iconv_close(cd);
  // A failed trial counts as 0 bytes, so the result falls back to 1 and is never 0, which
  // complete_prefix divides by.
  return two > one ? two - one : 1;
}

iconv_units::iconv_units(const std::string &source)
    : source_(source), cd_(::iconv_open("UTF-8", source.c_str())), unit_(shortest_code(source)) {
  // A throw here skips the destructor, so the invalid descriptor is not closed.
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw fatal_error(with_reason(_("iconv(3) cannot read ") + quoted_name(source), errno));
}

iconv_units::~iconv_units() {
  ::iconv_close(cd_);
}

std::optional<std::string> iconv_units::utf8_of(std::span<const unsigned char> bytes) const {
  // A trial that failed may leave a shift state or half a character behind, which would change the
  // next result.
  static_cast<void>(::iconv(cd_, nullptr, nullptr, nullptr, nullptr));
  std::string in(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  char out[64];
  char *inp = in.data();
  std::size_t inleft = in.size();
  char *outp = out;
  std::size_t outleft = sizeof out;
  if (::iconv(cd_, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) || inleft != 0)
    return std::nullopt;
  return std::string(out, static_cast<std::size_t>(outp - out));
}

illegal_unit iconv_units::classify_illegal(std::span<const unsigned char> bytes) const {
  return {std::min(unit_, bytes.size()), illegal_kind::unclassified};
}

std::string iconv_units::describe(illegal_kind kind, std::span<const unsigned char>) const {
  if (kind == illegal_kind::truncated)
    return _("character cut off by the end of the input");
  return _("no character of ") + source_;
}

std::size_t iconv_units::character_length(std::span<const unsigned char> bytes) const {
  // For a two-byte BIG5 character, k = 1 fails as incomplete and k = 2 converts, giving 2. When no
  // length converts, the result is one unit, or 0 for empty input.
  for (std::size_t k = unit_; k <= std::min(bytes.size(), longest_character); ++k)
    if (utf8_of(bytes.first(k)))
      return k;
  return std::min(unit_, bytes.size());
}

std::optional<char32_t> iconv_units::code_point(std::span<const unsigned char> character) const {
  const std::optional<std::string> utf8 = utf8_of(character);
  if (!utf8 || utf8->empty())
    return std::nullopt;
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char *>(utf8->data()),
                                             utf8->size());
  // Some sets have codes that become several code points; these have no single one to return.
  if (utf8_classifier().character_length(bytes) != bytes.size())
    return std::nullopt;
  return utf8_classifier().code_point(bytes);
}

std::size_t iconv_units::complete_prefix(std::span<const unsigned char> bytes) const {
  // A character cut off at the end is left unconverted by the chain, which goes on with it in
  // the next call; the cut only keeps the units whole.
  return bytes.size() - bytes.size() % unit_;
}

bool iconv_units::is_newline(std::span<const unsigned char> character) const {
  return code_point(character) == U'\n';
}

} // namespace icv
