#include "bench/plain_table_loop.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "encodings/gb18030/gb18030_bytes.h"
#include "encodings/gb18030/gb18030_tables.h"

namespace bench {

namespace {

// Converts from p on while the characters are whole within [p, end), mapped, and their UTF-8 forms
// fit before out_end; leaves p and o after the last character taken.
void convert_plain(const unsigned char *&p, const unsigned char *end, unsigned char *&o,
                   unsigned char *out_end) {
  while (p < end) {
    const unsigned char b1 = p[0];
    if (b1 < 0x80) {
      if (o == out_end)
        return;
      *o++ = b1;
      ++p;
      continue;
    }
    if (end - p < 2)
      return;
    const unsigned char b2 = p[1];
    uint32_t value;
    size_t read;
    if (gb18030::is_two_byte_code(b1, b2)) {
      value = detail::gb18030_two_byte_values[gb18030::two_byte_position(b1, b2)];
      read = 2;
    } else {
      if (end - p < 4 || !gb18030::is_four_byte_code(b1, b2, p[2], p[3]))
        return;
      const uint32_t position = gb18030::four_byte_position(b1, b2, p[2], p[3]);
      if (position >= static_cast<uint32_t>(GBK4_UNICODE_TAB_LEN))
        return;
      value = detail::gb18030_four_byte_values[position];
      read = 4;
    }
    // Both tables hold values from U+0080 to U+FFFF: a form of two or three bytes.
    if (value < 0x800) {
      if (out_end - o < 2)
        return;
      *o++ = static_cast<unsigned char>(0xC0 | (value >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (value & 0x3F));
    } else {
      if (out_end - o < 3)
        return;
      *o++ = static_cast<unsigned char>(0xE0 | (value >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (value & 0x3F));
    }
    p += read;
  }
}

class plain_table_loop final : public converter {
public:
  // The whole input in one pass: the comparison runs this peer on whole buffers only.
  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    if (window != 0)
      throw std::logic_error("plain table loop: converts whole buffers only");
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const auto *const end = p + in.size();
    auto *const out_begin = reinterpret_cast<unsigned char *>(out.data());
    unsigned char *o = out_begin;
    convert_plain(p, end, o, out_begin + out.size());
    if (p != end)
      throw std::runtime_error("plain table loop: stopped at input byte " +
                               std::to_string(in.size() - size_t(end - p)));
    return size_t(o - out_begin);
  }
};

} // namespace

std::unique_ptr<converter> plain_table_loop_converter() {
  return std::make_unique<plain_table_loop>();
}

} // namespace bench
