// A converter of ICU's as a reference: its complete mapping, read from what its ucnv C API makes
// of every code and every scalar value, with callbacks that write what it cannot convert as the
// modules' hexadecimal escapes.
#pragma once

#include <string>

#include "tests/references/mapping.h"

namespace references {

// The mapping of ICU's converter of the name, made once for the whole test program. Throws
// std::runtime_error when ICU cannot open or run it.
const mapping &icu_mapping(const std::string &name);

} // namespace references
