// The byte classes and the grammar of a unit of GB2312 (EUC-CN), written once for every part that
// looks at GB2312 bytes: the reader, the source side's illegal-unit length and the converter's
// report.
//
// A character is one or two bytes:
//   one byte    0x00-0x7F
//   two bytes   a lead byte 0xA1-0xFE (the row, 1-94), then a trail byte 0xA1-0xFE (the cell)
// The 7,445 characters of GB 2312 fill rows 1-9 and 16-87, not every cell of them; a code of
// another row or of an empty cell is a whole unit that is no character (the mapping tables have
// no value for it). Bytes 0x80-0xA0 and 0xFF never begin a character.
//
// An illegal unit spares ASCII as GBK's does (gbk_bytes.h): a lead byte followed by a byte below
// 0x80 is an illegal unit of the lead byte alone, and the byte after it is read again; a lead byte
// followed by a byte of 0x80 or above that is no trail byte is an illegal unit of both.
//
// Nothing here depends on the rest of the system but the grammar of GBK, so that the converter
// can use it too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/gbk/gbk_bytes.h"

namespace gb2312 {

// Rows and cells: 0xA1 and the 93 bytes after it.
inline constexpr unsigned byte_first = 0xA1;
inline constexpr unsigned byte_count = 94;

constexpr bool is_lead(unsigned char b) {
  return static_cast<unsigned char>(b - byte_first) < byte_count;
}
constexpr bool is_trail(unsigned char b) {
  return static_cast<unsigned char>(b - byte_first) < byte_count;
}

// The unit at bytes[0..left), left at least 1, by the grammar above.
constexpr gb18030::unit read_unit(const unsigned char *bytes, size_t left) {
  return gbk::read_lead_trail_unit<is_lead, is_trail>(bytes, left);
}

} // namespace gb2312
