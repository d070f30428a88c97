// An edition's complete mapping as its two modules have it: "<charset>%UTF-8.so" converts every
// code and "UTF-8%<charset>.so" every scalar value, each text through one handle in large calls.
#pragma once

#include <string>

#include "host/icv_host.h"
#include "tests/references/mapping.h"

namespace references {

// Everything a new handle of m with the flags makes of the text, converted in calls of a large
// output buffer and ended with a reset. Throws std::runtime_error on any failure but E2BIG.
std::string convert_through(const icv_host::module &m, int flags, const std::string &text);

// The module "<from>%<to>.so" of the module directory, loaded once for the whole test program.
const icv_host::module &loaded_module(const std::string &from, const std::string &to);

// The mapping of the charset's modules, made once for the whole test program.
const mapping &module_mapping(const std::string &charset);

} // namespace references
