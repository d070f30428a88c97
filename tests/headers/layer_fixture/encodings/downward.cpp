// Points downwards only: allowed.
#include "generic_iconv/engine.h"
#include "icv/public.h"
#include <vector>
