// The texts of --help (which ends with the bug-report address), --usage and --version.
#pragma once

#include <string>

namespace icv {

extern const char *const help_text; // marked for translation
extern const char bug_report_address[];
extern const char usage_text[];
std::string version_text();

} // namespace icv
