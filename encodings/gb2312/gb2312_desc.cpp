#include "encodings/gb2312/gb2312_sides.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// Made from GB2312's sides: no private data and no closing sequence, so those slots are null.
// Constant-initialised: the slots are addresses and constants only.
extern "C" constinit const encoding_desc gb2312_desc =
    generic_engine::descriptor_of<gb2312_source, gb2312_target>();
