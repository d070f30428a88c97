#include "encodings/gbk/gbk_sides.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// Made from GBK's sides: no private data and no closing sequence, so those slots are null.
// Constant-initialised: the slots are addresses and constants only.
extern "C" constinit const encoding_desc gbk_desc =
    generic_engine::descriptor_of<gbk_source, gbk_target>();
