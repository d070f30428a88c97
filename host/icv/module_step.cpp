#include "module_step.h"

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "encodings/utf8/utf8_bytes.h"
#include "fatal_error.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

target_codes codes_of(const icv_host::module &m, const std::string &target) {
  std::optional<target_codes> codes = target_codes::of(m, target);
  if (!codes)
    throw fatal_error(_("the module to ") + quoted_name(target) +
                      _(" exports no descriptor of its target, which a chain through UTF-8 needs"));
  return *std::move(codes);
}

} // namespace

module_step::module_step(const icv_host::module &m, const std::string &target, int flags)
    : handle_(m, flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID | CONV_TRANSLIT_NON_ID)),
      codes_(codes_of(m, target)), translit_((flags & CONV_TRANSLIT_NON_ID) != 0) {}

// The offset of the first character of the UTF-8 that the target has no code for, or its length.
std::size_t module_step::lacking_at(const char *utf8, std::size_t length) const {
  const auto *bytes = reinterpret_cast<const unsigned char *>(utf8);
  for (std::size_t at = 0; at < length;) {
    if (bytes[at] < 0x80) { // every member of the family has ASCII
      ++at;
      continue;
    }
    const encodings::utf8_strict_unit unit =
        encodings::utf8_strict_unit_at(bytes + at, length - at);
    if (unit.kind != encodings::utf8_unit_kind::character)
      throw std::logic_error("the first module wrote no UTF-8 character");
    if (codes_.written_length(unit.value) == 0)
      return at;
    at += unit.length;
  }
  return length;
}

icv_host::call_result module_step::convert(char **in, std::size_t *inleft, char **out,
                                           std::size_t *outleft) {
  const std::size_t whole = *inleft;
  const std::size_t convertible = translit_ ? whole : lacking_at(*in, whole);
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
