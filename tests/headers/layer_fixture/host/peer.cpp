// The host sees only the public headers, not the engine.
#include "peer.h"
#include "generic_iconv/engine.h"
#include "icv/public.h"
