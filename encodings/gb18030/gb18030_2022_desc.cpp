#include "encodings/gb18030/gb18030_editions.h"
#include "generic_iconv/generic_iconv_side_descriptor.h"

// Made from the sides of the 2022 edition, like gb18030_desc: no private data and no closing
// sequence. Constant-initialised: the slots are addresses and constants only.
extern "C" constinit const encoding_desc gb18030_2022_desc =
    generic_engine::descriptor_of<gb18030_2022_source, gb18030_2022_target>();
