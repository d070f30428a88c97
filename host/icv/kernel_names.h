// The kernels that the conversions between GB18030 and UTF-8 run in this process, for --version.
// icv links the kernel tables of the 2000 edition's pairs, which choose as the modules' copies of
// them do (by the processor's features and ICV_KERNEL), so it names them without asking a module.
#pragma once

namespace icv {

struct gb18030_kernels {
  const char *from_gb18030; // GB18030 to UTF-8: "portable", "avx512", ...
  const char *to_gb18030;   // UTF-8 to GB18030
};

gb18030_kernels chosen_gb18030_kernels();

} // namespace icv
