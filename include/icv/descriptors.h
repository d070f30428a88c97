/* The module's two encoding descriptors, exported constant data laid out as encoding_desc:
 * GB18030 (internal code: the character's bytes packed big-endian) and UTF-8 (internal code: the
 * UCS-4 value). A state converting from one to the other names them as from_enc and to_enc. */
#ifndef ICV_DESCRIPTORS_H
#define ICV_DESCRIPTORS_H

#include "icv/engine.h"
#include "icv/export.h"

#ifdef __cplusplus
extern "C" {
#endif

ICV_EXPORT extern const struct encoding_desc gb18030_desc;
ICV_EXPORT extern const struct encoding_desc utf8_desc;

#ifdef __cplusplus
}
#endif

#endif /* ICV_DESCRIPTORS_H */
