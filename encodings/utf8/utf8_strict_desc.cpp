#include "encodings/utf8/utf8_descriptor.h"
#include "encodings/utf8/utf8_strict.h"

// utf8_desc's slots with the strict byte reader: the internal code, the writers, the private
// record and the wide reader are those of UTF-8 itself.
constinit const encoding_desc utf8_strict_desc =
    detail::utf8_descriptor_reading_with(detail::read_strict_utf8_char);
