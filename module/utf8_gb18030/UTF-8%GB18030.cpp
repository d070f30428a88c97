// The glue of the UTF-8 to GB18030 module: the one place that names its two encodings. Its
// handles read strict UTF-8 (RFC 3629: no over-long forms, surrogates or values above U+10FFFF)
// and write every character of the Basic Multilingual Plane as its GB18030 code; every other
// entry point works with whatever descriptors the handle holds. Its handles run the engine's loop
// specialised for the pair.
#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/iconv_common_impl.h"
#include "icv/entry_points.h"
#include "icv/export.h"
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"

extern "C" ICV_EXPORT generic_state *_icv_open(void) {
  return icv_open_with(&utf8_strict_desc, &gb18030_desc, utf8_gb18030_iconv);
}
