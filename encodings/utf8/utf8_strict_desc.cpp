#include "encodings/utf8/utf8_sides.h"
#include "encodings/utf8/utf8_strict_side.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// utf8_desc's slots with the strict byte reader: the internal code, the writers, the private
// record and the wide reader are those of UTF-8 itself.
constinit const encoding_desc utf8_strict_desc =
    generic_engine::descriptor_of<utf8_strict_source, utf8_target>();
