// Strict UTF-8 as a source side (generic_iconv/generic_iconv_ops.h): UTF-8's source side with the
// strict reader (utf8_strict.h) and its descriptor, utf8_strict_desc, which is made of it and of
// UTF-8's target side (utf8_strict_desc.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "encodings/utf8/utf8_sides.h"
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/generic_iconv_composed_ops.h"

struct utf8_strict_source : utf8_source {
  static constexpr const encoding_desc *descriptor(const generic_state *) {
    return &utf8_strict_desc;
  }
  static int read_char(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
    return encodings::read_strict_utf8(st, in, left, inc);
  }
};

static_assert(generic_engine::source_side<utf8_strict_source>);
