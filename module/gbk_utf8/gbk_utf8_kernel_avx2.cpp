// The kernel gb18030_utf8_run_avx2 (module/gb18030_utf8/gb18030_utf8_kernel_avx2.h) instantiated
// for GBK's tables, alone in its file, so that it is compiled and inlined as it is when no other
// kernel shares its helpers.
#include "module/gb18030_utf8/gb18030_utf8_kernel_avx2.h"

#include "encodings/gbk/gbk_tables.h"

template generic_engine::plain_run_taken
pairs::gb18030_utf8_run_avx2<gbk_tables>(const unsigned char *, size_t, unsigned char *, size_t,
                                         const generic_engine::ascii_stops &);
