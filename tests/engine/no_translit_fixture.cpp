// A test fixture: a shared object that loads but has no function "transliterate".
#include "icv/export.h"

extern "C" ICV_EXPORT int not_transliterate(void) {
  return 42;
}
