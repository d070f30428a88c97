#include "encodings/gb18030/gb18030_sides.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// Made from the sides of the 2000 edition: no private data and no closing sequence, so those slots
// are null. Constant-initialised: the slots are addresses and constants only.
extern "C" constinit const encoding_desc gb18030_desc =
    generic_engine::descriptor_of<gb18030_source, gb18030_target>();
