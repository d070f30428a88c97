// Both modules of the project, loaded from their files as a host loads them (ICV_GB18030_UTF8_FILE
// and ICV_UTF8_GB18030_FILE, their paths in the build tree, come from the build), once per
// process and before libFuzzer starts, so that their coverage counts from the first input.
#pragma once

#include "host/icv_host.h"

inline const icv_host::module &gb18030_utf8() {
  static const icv_host::module m = icv_host::module::load_file(ICV_GB18030_UTF8_FILE);
  return m;
}

inline const icv_host::module &utf8_gb18030() {
  static const icv_host::module m = icv_host::module::load_file(ICV_UTF8_GB18030_FILE);
  return m;
}

inline const bool modules_loaded_at_start = (gb18030_utf8(), utf8_gb18030(), true);
