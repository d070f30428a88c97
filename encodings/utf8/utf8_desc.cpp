#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_descriptor.h"

// Constant-initialised: the slots are addresses and constants only.
constinit const encoding_desc utf8_desc = detail::utf8_descriptor_reading_with(read_utf8_char);
