// The units of a source that glibc's iconv(3) reads for icv (iconv_chain.h), as iconv(3) tells
// them: a character is the shortest start of the bytes that it converts whole, an illegal unit
// is as long as the set's shortest code (two bytes of UTF-16, four of UTF-32, one of BIG5), and
// a character's code point is that of its UTF-8. Slower than the classifiers of GB18030 and
// UTF-8, a call of iconv(3) or a few per character, and used only where characters must be told
// one by one: for the lines and columns of --report and --check, and to find a character that
// the target has no code for.
#pragma once

#include <iconv.h>
#include <string>

#include "source_classifier.h"

namespace icv {

class iconv_units : public source_classifier {
public:
  // Throws fatal_error when iconv(3) cannot read the set.
  explicit iconv_units(const std::string &source);
  iconv_units(const iconv_units &) = delete;
  iconv_units &operator=(const iconv_units &) = delete;
  ~iconv_units() override;

  illegal_unit classify_illegal(std::span<const unsigned char> bytes) const override;
  std::string describe(illegal_kind kind, std::span<const unsigned char> bytes) const override;
  std::size_t character_length(std::span<const unsigned char> bytes) const override;
  std::optional<char32_t> code_point(std::span<const unsigned char> character) const override;
  std::size_t complete_prefix(std::span<const unsigned char> bytes) const override;
  unsigned char illegal_byte() const override { return 0xFF; }
  bool is_newline(std::span<const unsigned char> character) const override;

private:
  // The UTF-8 of the bytes, converted whole from the start of the set's state; none when
  // iconv(3) does not convert them whole.
  std::optional<std::string> utf8_of(std::span<const unsigned char> bytes) const;

  std::string source_;
  iconv_t cd_;
  std::size_t unit_;
};

// The length of the shortest code of a set that iconv(3) writes: what it writes for "A", without
// the byte-order mark that it writes first.
std::size_t shortest_code(const std::string &set);

} // namespace icv
