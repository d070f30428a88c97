// The gconv module for glibc: the three entry points that glibc looks up in the file that
// gconv-modules names, over the directions of the pairs that it converts (gconv_directions.h).
#include <iterator>

#include "gconv/gconv_step.h"
#include "gconv_directions.h"
#include "icv/export.h"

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
