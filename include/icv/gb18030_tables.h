/* The GB18030 mapping tables, exported constant data, so the record layout of map_entry is part
 * of the module's interface. Each table is sorted by key in ascending unsigned order with no key
 * twice:
 *   gbk_unicode_tab   two-byte code (first byte in bits 8-15, 0x8140-0xFEFE) -> UCS-4
 *   gbk4_unicode_tab  four-byte code (packed big-endian, 0x81308130-0x8431A439) -> UCS-4
 *   unicode_gbk_tab   UCS-4 (U+0080-U+FFFF less the surrogates) -> two- or four-byte code
 * With the identity on 0x00-0x7F the forward tables map one-to-one onto U+0000-U+FFFF less the
 * surrogates; the reverse table is their inverse. */
#ifndef ICV_GB18030_TABLES_H
#define ICV_GB18030_TABLES_H

#include <stdint.h>

#include "icv/export.h"

#ifdef __cplusplus
extern "C" {
#endif

struct map_entry {
  uint32_t key;
  uint32_t value;
};

/* The number of records of each table. */
enum gb18030_table_length {
  GBK_UNICODE_TAB_LEN = 126 * 190,
  GBK4_UNICODE_TAB_LEN = 39420,
  UNICODE_GBK_TAB_LEN = GBK_UNICODE_TAB_LEN + GBK4_UNICODE_TAB_LEN
};

ICV_EXPORT extern const struct map_entry gbk_unicode_tab[GBK_UNICODE_TAB_LEN];
ICV_EXPORT extern const struct map_entry gbk4_unicode_tab[GBK4_UNICODE_TAB_LEN];
ICV_EXPORT extern const struct map_entry unicode_gbk_tab[UNICODE_GBK_TAB_LEN];

#ifdef __cplusplus
}
#endif

#endif /* ICV_GB18030_TABLES_H */
