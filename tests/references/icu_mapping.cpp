#include "tests/references/icu_mapping.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/references/code_space.h"
#include "tests/reverse/reverse_module.h"

namespace references {

namespace {

constexpr size_t output_chunk = size_t{1} << 20;

void check(UErrorCode error, const char *what) {
  if (U_FAILURE(error))
    throw std::runtime_error(std::string("ICU: ") + what + ": " + u_errorName(error));
}

// A byte sequence that has no scalar value or is no code at all: "IL--XX" for each byte.
void escape_to_unicode(const void *, UConverterToUnicodeArgs *args, const char *bytes,
                       int32_t length, UConverterCallbackReason reason, UErrorCode *error) {
  if (reason > UCNV_IRREGULAR)
    return; // a reset, close or clone, where nothing is converted
  const std::string text = escaped("IL--", std::string(bytes, static_cast<size_t>(length)));
  const std::u16string units(text.begin(), text.end());
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, units.data(), static_cast<int32_t>(units.size()), 0, error);
}

// A scalar value without a code: "NI--XX" for each byte of its UTF-8 form, as the modules write.
void escape_from_unicode(const void *, UConverterFromUnicodeArgs *args, const UChar *, int32_t,
                         UChar32 c, UConverterCallbackReason reason, UErrorCode *error) {
  if (reason > UCNV_IRREGULAR)
    return;
  const std::string text = escaped("NI--", utf8_form(static_cast<uint32_t>(c)));
  *error = U_ZERO_ERROR;
  ucnv_cbFromUWriteBytes(args, text.data(), static_cast<int32_t>(text.size()), 0, error);
}

using converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

converter open_escaping(const std::string &name) {
  UErrorCode error = U_ZERO_ERROR;
  converter cnv(ucnv_open(name.c_str(), &error), &ucnv_close);
  check(error, "ucnv_open");
  ucnv_setToUCallBack(cnv.get(), escape_to_unicode, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(cnv.get(), escape_from_unicode, nullptr, nullptr, nullptr, &error);
  check(error, "setting the callbacks");
  return cnv;
}

// The whole text through one of ucnv_toUnicode and ucnv_fromUnicode, in calls of a large output
// buffer, flushed at the end.
template <class Output, class Input, auto convert>
Output converted(UConverter *cnv, const Input &text, const char *what) {
  Output output;
  std::vector<typename Output::value_type> chunk(output_chunk);
  const auto *source = text.data();
  UErrorCode error;
  do {
    error = U_ZERO_ERROR;
    auto *target = chunk.data();
    convert(cnv, &target, chunk.data() + chunk.size(), &source, text.data() + text.size(), nullptr,
            true, &error);
    output.append(chunk.data(), target);
  } while (error == U_BUFFER_OVERFLOW_ERROR);
  check(error, what);
  return output;
}

// The whole text through one of u_strToUTF8 and u_strFromUTF8: its length first, then its units.
template <class Output, class Input, auto transform>
Output transformed(const Input &text, const char *what) {
  UErrorCode error = U_ZERO_ERROR;
  int32_t length = 0;
  transform(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &error);
  Output output(static_cast<size_t>(length), '\0');
  error = U_ZERO_ERROR;
  transform(output.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &error);
  check(error, what);
  return output;
}

} // namespace

const mapping &icu_mapping(const std::string &name) {
  static std::map<std::string, mapping> made;
  auto it = made.find(name);
  if (it == made.end()) {
    const converter cnv = open_escaping(name);
    mapping m;
    const auto utf16 = converted<std::u16string, std::string, ucnv_toUnicode>(
        cnv.get(), every_code_text(), "ucnv_toUnicode");
    m.forward =
        read_forward(transformed<std::string, std::u16string, u_strToUTF8>(utf16, "u_strToUTF8"));
    const auto scalars = transformed<std::u16string, std::string, u_strFromUTF8>(
        every_scalar_text(), "u_strFromUTF8");
    m.reverse = read_reverse(converted<std::string, std::u16string, ucnv_fromUnicode>(
        cnv.get(), scalars, "ucnv_fromUnicode"));
    it = made.emplace(name, std::move(m)).first;
  }
  return it->second;
}

} // namespace references
