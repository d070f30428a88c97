// The glue of the UTF-8 to GB18030 module: the one place that names its two encodings. Its
// handles read strict UTF-8 (RFC 3629: no over-long forms, surrogates or values above U+10FFFF)
// and write every character of the Basic Multilingual Plane as its GB18030 code; every other
// entry point works with whatever descriptors the handle holds.
#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8_strict.h"
#include "generic_iconv/iconv_common_impl.h"
#include "generic_iconv/icv_export.h"
#include "module/icv_module.h"

extern "C" ICV_EXPORT generic_state *_icv_open(void) {
  return icv_open_with(&utf8_strict_desc, &gb18030_desc, nullptr);
}
