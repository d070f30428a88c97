#include "bench/plain_table_loop.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
      value = encodings::gb18030_two_byte_values[gb18030::two_byte_position(b1, b2)];
      read = 2;
    } else {
      if (end - p < 4 || !gb18030::is_four_byte_code(b1, b2, p[2], p[3]))
        return;
      const uint32_t position = gb18030::four_byte_position(b1, b2, p[2], p[3]);
      if (position >= static_cast<uint32_t>(GBK4_UNICODE_TAB_LEN))
        return;
      value = encodings::gb18030_four_byte_values[position];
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

// The GB18030 code of every code point of the plane, packed big-endian (the code point itself
// below 0x80, 0 for a surrogate).
std::vector<uint32_t> flat_codes() {
  std::vector<uint32_t> codes(0x10000, 0);
  for (uint32_t cp = 0; cp < 0x80; ++cp)
    codes[cp] = cp;
  for (int32_t i = 0; i < UNICODE_GBK_TAB_LEN; ++i)
    codes[unicode_gbk_tab[i].key] = unicode_gbk_tab[i].value;
  return codes;
}

// Converts from p on while the characters are strict UTF-8 forms of one to three bytes, whole
// within [p, end), with a code, and their codes fit before out_end; leaves p and o after the last
// character taken.
void convert_flat(const uint32_t *codes, const unsigned char *&p, const unsigned char *end,
                  unsigned char *&o, unsigned char *out_end) {
  while (p < end) {
    const unsigned char b0 = p[0];
    uint32_t cp;
    size_t read;
    if (b0 < 0x80) {
      cp = b0;
      read = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80)
        return;
      cp = (b0 & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      read = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
        return;
      cp = (b0 & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      if (cp < 0x800)
        return;
      read = 3;
    } else {
      return;
    }
    const uint32_t code = codes[cp];
    if (code < 0x80) {
      if (code != cp || o == out_end)
        return;
      *o++ = static_cast<unsigned char>(code);
    } else if (code <= 0xFFFF) {
      if (out_end - o < 2)
        return;
      *o++ = static_cast<unsigned char>(code >> 8);
      *o++ = static_cast<unsigned char>(code);
    } else {
      if (out_end - o < 4)
        return;
      *o++ = static_cast<unsigned char>(code >> 24);
      *o++ = static_cast<unsigned char>(code >> 16);
      *o++ = static_cast<unsigned char>(code >> 8);
      *o++ = static_cast<unsigned char>(code);
    }
    p += read;
  }
}

// A loop of the form convert(p, end, o, out_end) over a whole buffer, which it must take whole.
template <class Loop> class whole_buffer_loop final : public converter {
public:
  whole_buffer_loop(const char *name, Loop loop) : name_(name), loop_(std::move(loop)) {}

  // The whole input in one pass: the comparison runs these peers on whole buffers only.
  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    if (window != 0)
      throw std::logic_error(std::string(name_) + ": converts whole buffers only");
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const auto *const end = p + in.size();
    auto *const out_begin = reinterpret_cast<unsigned char *>(out.data());
    unsigned char *o = out_begin;
    loop_(p, end, o, out_begin + out.size());
    if (p != end)
      throw std::runtime_error(std::string(name_) + ": stopped at input byte " +
                               std::to_string(in.size() - size_t(end - p)));
    return size_t(o - out_begin);
  }

private:
  const char *name_;
  Loop loop_;
};

template <class Loop> std::unique_ptr<converter> whole_buffer(const char *name, Loop loop) {
  return std::make_unique<whole_buffer_loop<Loop>>(name, std::move(loop));
}

} // namespace

std::unique_ptr<converter> plain_table_loop_converter() {
  return whole_buffer("plain table loop", convert_plain);
}

std::unique_ptr<converter> flat_table_loop_converter() {
  return whole_buffer("flat-table loop",
                      [codes = flat_codes()](const unsigned char *&p, const unsigned char *end,
                                             unsigned char *&o, unsigned char *out_end) {
                        convert_flat(codes.data(), p, end, o, out_end);
                      });
}

} // namespace bench
