// The exported engine open with the fixed path of the transliteration library. Compiled on its
// own (an OBJECT library made by icv_add_generic_open in CMakeLists.txt) with the path as the
// compile definition ICV_TRANSLIT_PATH, so that a build can name another path, for example one in
// the build tree, without the generic_iconv library defining this function.
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"

#ifndef ICV_TRANSLIT_PATH
#error "ICV_TRANSLIT_PATH must name the transliteration library"
#endif

int _generic_iconv_open(generic_state *st) {
  return generic_iconv_open_with_translit(st, ICV_TRANSLIT_PATH);
}
