// The texts of --help and --version.
#pragma once

namespace icv {

extern const char help_text[];
extern const char version_text[];

} // namespace icv
