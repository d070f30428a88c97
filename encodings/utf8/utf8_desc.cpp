#include "encodings/utf8/utf8_sides.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// Made from UTF-8's sides: the private record has no checkpoint and there is no closing sequence,
// so those slots are null. Constant-initialised: the slots are addresses and constants only.
constinit const encoding_desc utf8_desc = generic_engine::descriptor_of<utf8_source, utf8_target>();
