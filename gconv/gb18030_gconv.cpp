// The gconv module of the pair for glibc: the directions it converts and the three entry points
// that glibc looks up in the file that gconv-modules names.
#include <iterator>

#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "encodings/utf8/utf8_strict.h"
#include "gconv/gconv_step.h"
#include "icv/export.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"
#include "module/utf8_gb18030/utf8_gb18030_iconv.h"

namespace {

// UTF-8 goes by glibc's own name for it, so that a chain to or from any other encoding continues
// with glibc's built-in UTF-8 step. A GB18030 character takes one, two or four bytes; its UTF-8
// form (Basic Multilingual Plane only) one to three. UTF-8 is read strictly (RFC 3629), up to
// four bytes a character. Each direction runs the engine's instance specialised for its pair.
constexpr gconv_direction directions[] = {
    {.from_name = "GB18030-2000//",
     .to_name = "ISO-10646/UTF8/",
     .from_enc = &gb18030_desc,
     .to_enc = &utf8_desc,
     .conversion = gb18030_utf8_iconv,
     .min_needed_from = 1,
     .max_needed_from = 4,
     .min_needed_to = 1,
     .max_needed_to = 3},
    {.from_name = "ISO-10646/UTF8/",
     .to_name = "GB18030-2000//",
     .from_enc = &utf8_strict_desc,
     .to_enc = &gb18030_desc,
     .conversion = utf8_gb18030_iconv,
     .min_needed_from = 1,
     .max_needed_from = 4,
     .min_needed_to = 1,
     .max_needed_to = 4},
};

} // namespace

extern "C" {

ICV_EXPORT int gconv_init(__gconv_step *step) {
  return gconv_step_init(step, directions, std::size(directions));
}

ICV_EXPORT void gconv_end(__gconv_step *step) {
  gconv_step_end(step);
}

ICV_EXPORT int gconv(__gconv_step *step, __gconv_step_data *data, const unsigned char **inptrp,
                     const unsigned char *inend, unsigned char **outbufstart, size_t *irreversible,
                     int do_flush, int consume_incomplete) {
  return gconv_step_convert(step, data, inptrp, inend, outbufstart, irreversible, do_flush,
                            consume_incomplete);
}

} // extern "C"
