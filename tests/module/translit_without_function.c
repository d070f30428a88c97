/* A shared object in the place of the transliteration library that lacks its function
 * "transliterate": the module's open must load it, find no function, and still succeed. */
#include "icv/export.h"

ICV_EXPORT int transliteration_table_version(void) {
  return 1;
}
