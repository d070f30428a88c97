// The texts of --help, --usage and --version.
#pragma once

namespace icv {

extern const char help_text[];
extern const char usage_text[];
extern const char version_text[];

} // namespace icv
