#include "module_step.h"

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "charset_names.h"
#include "encodings/utf8/utf8_bytes.h"
#include "fatal_error.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

// The codes of a target that may lack a character that the module is given: one of the Basic
// Multilingual Plane alone, without //TRANSLIT.
std::optional<target_codes> codes_to_look_in(const icv_host::module &m, const std::string &target,
                                             int flags) {
  if ((flags & CONV_TRANSLIT_NON_ID) || !of_the_basic_plane_alone(target))
    return std::nullopt;
  std::optional<target_codes> codes = target_codes::of(m, target);
  if (!codes)
    throw fatal_error(_("the module to ") + quoted_name(target) +
                      _(" exports no descriptor of its target, which a chain through UTF-8 needs"));
  return codes;
}

// The code point of the UTF-8 character at bytes, of the given length, which the first module
// wrote well-formed.
char32_t code_point_at(const unsigned char *bytes, unsigned length) {
  char32_t value = bytes[0] & encodings::utf8_strict_lead_mask[length];
  for (unsigned i = 1; i < length; ++i)
    value = (value << 6) | (bytes[i] & 0x3Fu);
  return value;
}

} // namespace

module_step::module_step(const icv_host::module &m, const std::string &target, int flags)
    : handle_(m, flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID | CONV_TRANSLIT_NON_ID)),
      codes_(codes_to_look_in(m, target, flags)) {}

// The offset of the first character of the UTF-8 that the target has no code for, or its length.
std::size_t module_step::lacking_at(const char *utf8, std::size_t length) const {
  if (!codes_)
    return length;
  const auto *bytes = reinterpret_cast<const unsigned char *>(utf8);
  for (std::size_t at = 0; at < length;) {
    if (bytes[at] < 0x80) { // every member of the family has ASCII
      ++at;
      continue;
    }
    const unsigned character = encodings::utf8_strict_lead_of(bytes[at]).length;
    if (character == 0 || character > length - at)
      throw std::logic_error("the first module wrote no UTF-8 character");
    if (codes_->written_length(code_point_at(bytes + at, character)) == 0)
      return at;
    at += character;
  }
  return length;
}

icv_host::call_result module_step::convert(char **in, std::size_t *inleft, char **out,
                                           std::size_t *outleft) {
  const std::size_t whole = *inleft;
  const std::size_t convertible = lacking_at(*in, whole);
  const char *next = *in;
  std::size_t left = convertible;
  const icv_host::call_result r = handle_.convert(&next, &left, out, outleft);
  *in = const_cast<char *>(next);
  *inleft = whole - (convertible - left);
  if (r.failed())
    return r;
  if (convertible < whole)
    return {static_cast<std::size_t>(-1), EILSEQ};
  return {0, 0};
}

icv_host::call_result module_step::reset(char **out, std::size_t *outleft) {
  return handle_.reset(out, outleft);
}

} // namespace icv
