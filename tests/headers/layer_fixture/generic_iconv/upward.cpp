// Points upwards: the engine may not include the module glue.
#include "module/glue.h"
