/*
 * Asks both linked kernel tables for their active names, in the struct's field order.
 */
#include "kernel_names.h"

#include "module/gb18030_utf8/gb18030_utf8_kernels.h"
#include "module/utf8_gb18030/utf8_gb18030_kernels.h"

namespace icv {

gb18030_kernels chosen_gb18030_kernels() {
  return {pairs::gb18030_utf8_kernels.active_name(), pairs::utf8_gb18030_kernels.active_name()};
}

} // namespace icv
