#include "iconv_chain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "encodings/utf8/utf8_bytes.h"
#include "fatal_error.h"
#include "icv/entry_points.h"
#include "shown_name.h"
#include "translation.h"
#include "utf8_units.h"

namespace icv {

namespace {

// The UTF-8 between the two sides: room for what the module writes for half as much input.
constexpr std::size_t middle_size = 64 * 1024;

constexpr char hex_digits[] = "0123456789ABCDEF";

icv_host::call_result failure(int error) {
  return {static_cast<std::size_t>(-1), error};
}

icv_host::call_result iconv_call(iconv_t cd, char **in, std::size_t *inleft, char **out,
                                 std::size_t *outleft) {
  errno = 0;
  const std::size_t value = ::iconv(cd, in, inleft, out, outleft);
  return {value, value == static_cast<std::size_t>(-1) ? errno : 0};
}

// The length of the UTF-8 character that starts with the byte, which the module wrote.
std::size_t utf8_length(char lead) {
  const unsigned length = encodings::utf8_strict_lead_of(static_cast<unsigned char>(lead)).length;
  if (length == 0)
    throw std::logic_error("the module wrote a byte that begins no UTF-8 character");
  return length;
}

// "PREFIX" and the hexadecimal digits of each byte: IL--81IL--20, NI--B0NI--A1.
std::string escaped(std::string_view prefix, std::span<const unsigned char> bytes) {
  std::string text;
  for (const unsigned char b : bytes)
    text.append(prefix).append({hex_digits[b >> 4], hex_digits[b & 0xF]});
  return text;
}

// The code point of the UTF-8 of one character.
std::optional<char32_t> code_point_of_utf8(std::string_view utf8) {
  if (utf8.empty() || utf8_length(utf8[0]) != utf8.size())
    return std::nullopt;
  return utf8_classifier().code_point(
      {reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size()});
}

} // namespace

bool iconv_converts(const std::string &to, const std::string &from) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  ::iconv_close(cd);
  return true;
}

iconv_descriptor::iconv_descriptor(const std::string &to, const std::string &from)
    : cd_(::iconv_open(to.c_str(), from.c_str())) {
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw fatal_error(with_reason(_("iconv(3) cannot convert from ") + quoted_name(from) +
                                      _(" to ") + quoted_name(to),
                                  errno));
}

iconv_descriptor::~iconv_descriptor() {
  ::iconv_close(cd_);
}

iconv_step::iconv_step(const std::string &target, bool translit)
    : cd_(translit ? target + "//TRANSLIT" : target, "UTF-8") {}

icv_host::call_result iconv_step::convert(char **in, std::size_t *inleft, char **out,
                                          std::size_t *outleft) {
  return iconv_call(cd_.get(), in, inleft, out, outleft);
}

icv_host::call_result iconv_step::reset(char **out, std::size_t *outleft) {
  return iconv_call(cd_.get(), nullptr, nullptr, out, outleft);
}

utf8_chain::utf8_chain() : middle_(middle_size) {}

std::size_t utf8_chain::iconv_window::of(std::size_t left) const {
  return std::min(left, size_);
}

void utf8_chain::iconv_window::went_through() {
  size_ = std::min(2 * size_, middle_size);
}

void utf8_chain::iconv_window::refused() {
  size_ = smallest;
}

icv_host::call_result utf8_chain::convert(const char **in, std::size_t *inleft, char **out,
                                          std::size_t *outleft) {
  count_ = 0;
  for (;;) {
    if (!drain(out, outleft))
      return failure(E2BIG);
    if (*inleft == 0)
      return {count_, 0};
    if (const std::optional<icv_host::call_result> end = first_step(in, inleft, out, outleft))
      return *end;
  }
}

icv_host::call_result utf8_chain::reset(char **out, std::size_t *outleft) {
  if (!drain(out, outleft))
    return failure(E2BIG);
  char *middle = middle_.data();
  std::size_t room = middle_.size();
  if (const icv_host::call_result r = reset_first(&middle, &room); r.failed())
    return r;
  middle_written(room);
  if (!drain(out, outleft))
    return failure(E2BIG);
  return reset_second(out, outleft);
}

icv_host::call_result utf8_chain::failed_with(int error, char **out, std::size_t *outleft) {
  return drain(out, outleft) ? failure(error) : failure(E2BIG);
}

void utf8_chain::middle_written(std::size_t room) {
  middle_begin_ = 0;
  middle_end_ = middle_.size() - room;
}

module_then_step::module_then_step(const icv_host::module &m, int module_flags,
                                   std::unique_ptr<target_step> second, bool translit, int flags,
                                   const source_classifier &units)
    : module_(m), handle_(m, module_flags), second_(std::move(second)), flags_(flags),
      translit_(translit), units_(units) {}

// Passes the escape and the middle through the second step as far as the output has room; false
// when it has none for the rest.
bool module_then_step::drain(char **out, std::size_t *outleft) {
  while (!escape_.empty()) {
    char *in = escape_.data();
    std::size_t left = escape_.size();
    const icv_host::call_result r = second_->convert(&in, &left, out, outleft);
    escape_.erase(0, escape_.size() - left);
    if (r.failed() && r.error == E2BIG)
      return false;
    if (r.failed())
      throw std::system_error(r.error, std::generic_category(), "the target refused an escape");
  }
  while (middle_begin_ < middle_end_) {
    // The window ends where a character starts.
    std::size_t end = middle_begin_ + window_.of(middle_end_ - middle_begin_);
    while (end < middle_end_ && (static_cast<unsigned char>(middle_[end]) & 0xC0) == 0x80)
      ++end;
    char *in = middle_.data() + middle_begin_;
    std::size_t left = end - middle_begin_;
    const icv_host::call_result r = second_->convert(&in, &left, out, outleft);
    middle_begin_ = end - left;
    if (!r.failed()) {
      window_.went_through();
      continue;
    }
    if (r.error == E2BIG)
      return false;
    if (r.error != EILSEQ)
      throw std::system_error(r.error, std::generic_category(), "the target's call failed");
    window_.refused();
    refused_character();
    if (!escape_.empty())
      return drain(out, outleft);
  }
  return true;
}

// The character at the middle's front has no code in the target: the handle's flags say what
// becomes of it, as the module's would.
void module_then_step::refused_character() {
  const std::size_t length = utf8_length(middle_[middle_begin_]);
  if (!translit_)
    ++count_;
  if (flags_ & CONV_DROP_NON_ID) {
    middle_begin_ += length;
  } else if ((flags_ & CONV_HEX_NON_ID) && !translit_) {
    escape_ = escaped("NI--", source_of(middle_begin_));
    middle_begin_ += length;
  } else {
    // The target's "?", in place of the character's last byte.
    middle_begin_ += length - 1;
    middle_[middle_begin_] = '?';
  }
}

// The bytes in the input of the character that the module wrote at the middle's offset: the
// characters of the module's last call, matched one by one with what the module writes for
// each, from where the last search ended.
std::span<const unsigned char> module_then_step::source_of(std::size_t middle_offset) {
  if (middle_offset < middle_matched_) {
    piece_matched_ = 0;
    middle_matched_ = 0;
  }
  while (piece_matched_ < piece_.size()) {
    const std::span<const unsigned char> rest = std::span(piece_).subspan(piece_matched_);
    const std::size_t length = units_.character_length(rest);
    if (middle_matched_ == middle_offset)
      return rest.first(length);
    if (!walker_)
      walker_.emplace(module_, 0);
    char out[64];
    char *outp = out;
    std::size_t outlen = sizeof out;
    const char *in = reinterpret_cast<const char *>(rest.data());
    std::size_t inlen = length;
    if (walker_->convert(&in, &inlen, &outp, &outlen).failed() || inlen != 0)
      throw std::logic_error("the module refused a character that it converted");
    piece_matched_ += length;
    middle_matched_ += sizeof out - outlen;
  }
  throw std::logic_error("no character of the input wrote the refused character");
}

std::optional<icv_host::call_result> module_then_step::first_step(const char **in,
                                                                  std::size_t *inleft, char **out,
                                                                  std::size_t *outleft) {
  // A piece of the input whose UTF-8 fits the middle; a character it cuts off is taken whole
  // with the next piece.
  const std::size_t piece = std::min(*inleft, middle_size / 2);
  piece_.assign(reinterpret_cast<const unsigned char *>(*in),
                reinterpret_cast<const unsigned char *>(*in) + piece);
  piece_matched_ = 0;
  middle_matched_ = 0;
  const char *next = *in;
  std::size_t left = piece;
  char *middle = middle_.data();
  std::size_t room = middle_.size();
  const icv_host::call_result r = handle_.convert(&next, &left, &middle, &room);
  piece_.resize(piece - left);
  *in = next;
  *inleft -= piece - left;
  middle_written(room);
  if (!r.failed() || r.error == E2BIG || (r.error == EINVAL && piece < *inleft + (piece - left)))
    return std::nullopt;
  // Illegal input, or a character cut off by the end.
  return failed_with(r.error, out, outleft);
}

icv_host::call_result module_then_step::reset_first(char **middle, std::size_t *room) {
  return handle_.reset(middle, room);
}

icv_host::call_result module_then_step::reset_second(char **out, std::size_t *outleft) {
  return second_->reset(out, outleft);
}

std::string module_then_step::own_text(std::string_view text) {
  // In the target's bytes, through the step that writes the conversion's output, so that it
  // follows what was written before; what the target has no code for is its "?".
  std::string in(text);
  std::string result(8 * in.size() + 16, '\0');
  char *inp = in.data();
  std::size_t inleft = in.size();
  char *outp = result.data();
  std::size_t outleft = result.size();
  while (inleft > 0) {
    const icv_host::call_result r = second_->convert(&inp, &inleft, &outp, &outleft);
    if (!r.failed())
      break;
    if (r.error != EILSEQ)
      throw std::system_error(r.error, std::generic_category(), "the target refused a text");
    const std::size_t length = utf8_length(*inp);
    inp += length - 1;
    inleft -= length - 1;
    *inp = '?';
  }
  result.resize(result.size() - outleft);
  return result;
}

std::optional<char32_t>
module_then_step::code_point(std::span<const unsigned char> character) const {
  char out[64];
  std::size_t inlen = character.size();
  std::size_t outlen = sizeof out;
  if (icv_host::convert_string(module_, reinterpret_cast<const char *>(character.data()), &inlen,
                               out, &outlen, 0)
          .failed())
    return std::nullopt;
  return code_point_of_utf8(std::string_view(out, sizeof out - outlen));
}

iconv_then_module::iconv_then_module(const icv_host::module &m, const std::string &source,
                                     int flags)
    : handle_(m, flags), cd_("UTF-8", source) {}

// Passes the middle through the module as far as the output has room; false when it has none
// for the rest.
bool iconv_then_module::drain(char **out, std::size_t *outleft) {
  while (middle_begin_ < middle_end_) {
    const char *in = middle_.data() + middle_begin_;
    std::size_t left = middle_end_ - middle_begin_;
    const icv_host::call_result r = handle_.convert(&in, &left, out, outleft);
    middle_begin_ = middle_end_ - left;
    if (!r.failed()) {
      count_ += r.value;
      break;
    }
    if (r.error == E2BIG)
      return false;
    throw std::system_error(r.error, std::generic_category(),
                            "the module refused what iconv(3) wrote");
  }
  middle_begin_ = middle_end_ = 0;
  return true;
}

std::optional<icv_host::call_result> iconv_then_module::first_step(const char **in,
                                                                   std::size_t *inleft, char **out,
                                                                   std::size_t *outleft) {
  char *next = const_cast<char *>(*in);
  const std::size_t window = window_.of(*inleft);
  std::size_t left = window;
  char *middle = middle_.data();
  std::size_t room = middle_.size();
  const icv_host::call_result r = iconv_call(cd_.get(), &next, &left, &middle, &room);
  *in = next;
  *inleft -= window - left;
  middle_written(room);
  if (!r.failed())
    window_.went_through();
  else if (r.error == EILSEQ)
    window_.refused();
  // A character cut off by the end of the window is taken whole with the next.
  if (!r.failed() || r.error == E2BIG || (r.error == EINVAL && left < *inleft))
    return std::nullopt;
  // Illegal input, or a character cut off by the end.
  return failed_with(r.error, out, outleft);
}

icv_host::call_result iconv_then_module::reset_first(char **middle, std::size_t *room) {
  return iconv_call(cd_.get(), nullptr, nullptr, middle, room);
}

icv_host::call_result iconv_then_module::reset_second(char **out, std::size_t *outleft) {
  return handle_.reset(out, outleft);
}

} // namespace icv
