// A conversion step of glibc's iconv framework, as the public <gconv.h> describes it, driven by
// an instance of the engine's loop. A gconv module names its directions and hands its three
// entry points (gconv_init, gconv, gconv_end) to the functions here.
#pragma once

#include <gconv.h>

#include <cstddef>

#include "generic_iconv/generic_iconv.h"

// One direction of a pair as glibc sees it: the names of its module line in gconv-modules, the
// two descriptors, the instance of the loop that converts it (null: the generic instance), and
// the bytes that one character takes on each side (glibc sizes the buffers between steps from
// them).
struct gconv_direction {
  const char *from_name;
  const char *to_name;
  const encoding_desc *from_enc;
  const encoding_desc *to_enc;
  conversion_fn_t conversion;
  int min_needed_from;
  int max_needed_from;
  int min_needed_to;
  int max_needed_to;
};

// gconv_init: picks the direction whose names are the step's and describes it in the step.
// glibc runs it once per step object, which serves every conversion that uses the step, on any
// number of threads at once; the step keeps only a pointer to the constant direction.
// __GCONV_OK, or __GCONV_NOCONV when no direction has the step's names.
int gconv_step_init(__gconv_step *step, const gconv_direction *directions, size_t count);

// gconv_end: the step holds nothing to release; it forgets its direction.
void gconv_step_end(__gconv_step *step);

// The step function that glibc calls for every buffer (the signature of __gconv_fct). A
// conversion carries nothing from one call to the next: a character cut by the end of the input
// is left there (__GCONV_INCOMPLETE_INPUT with *inptrp at its first byte), so *data->__statep is
// never used.
int gconv_step_convert(__gconv_step *step, __gconv_step_data *data, const unsigned char **inptrp,
                       const unsigned char *inend, unsigned char **outbufstart,
                       size_t *irreversible, int do_flush, int consume_incomplete);
