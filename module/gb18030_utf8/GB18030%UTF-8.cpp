// The glue of the GB18030 to UTF-8 module: the one place that names its two encodings. Its
// handles run the engine's loop specialised for the pair; every other entry point works with
// whatever descriptors the handle holds.
#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/iconv_common_impl.h"
#include "icv/entry_points.h"
#include "icv/export.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"

extern "C" ICV_EXPORT generic_state *_icv_open(void) {
  return icv_open_with(&gb18030_desc, &utf8_desc, gb18030_utf8_iconv);
}
