/*
 * Holds the fixed help and usage texts and builds the version text on request. help_text is only
 * marked by N_, which returns it unchanged, because it is initialised before start_translation can
 * bind a catalogue; the code that prints it has to pass it through _ to get a translation.
 * version_text calls _ itself, so it should run after start_translation. The ICV_ macros are
 * joined to neighbouring literals or initialise an array, so each must expand to a string literal.
 */
#include "usage_text.h"

#include "kernel_names.h"
#include "translation.h"

namespace icv {

// One screen, as iconv(1)'s; the man page icv(1) says the rest.
const char *const help_text = N_(R"(Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]
Convert text from one character set to another, the FILEs in order or "-".

  -f, --from-code=NAME  convert from NAME (default GB18030; also GBK, GB2312...)
  -t, --to-code=NAME    convert to NAME (default UTF-8; or another GB set)
  -o, --output=FILE     write to FILE, replaced only once the conversion ended
  -l, --list            list the conversions, the editions of GB18030 and names
      --module-dir=DIR  take the modules from DIR
  -s, --silent          no summary, warnings or progress line
      --chunk-size=N    read N bytes at a time, 1 to 16777216 (default 262144)
  -j, --threads=N       convert a file on N threads, 0 for every CPU
  -?, --help            show this help
      --usage           show a short usage message
  -V, --version         show the version

Illegal input and characters without a code in TO (by default icv stops there):
  -c                    drop them
      --replace         write the target's replacement character for each
      --hex             write each byte as IL-- or NI-- and two hex digits
      --unhex           turn such escapes in the input back into bytes
      --report          say on standard error where each illegal sequence is
      --check           only report them, writing no output
A name may end in //IGNORE (-c) or //TRANSLIT (to transliterate what TO lacks).
Exit status: 0 converted, 1 illegal input met, 2 trouble. More in icv(1).
)");

// A const array at namespace scope is private to its source file by default; the extern
// declaration in the header is what makes this one, and usage_text below, visible to other files.
const char bug_report_address[] = ICV_BUG_REPORT_ADDRESS;

const char usage_text[] = R"(Usage: icv [-cls?V] [-f NAME] [-t NAME] [-o FILE] [-j N]
           [--from-code=NAME]
           [--to-code=NAME] [--output=FILE] [--list] [--module-dir=DIR]
           [--silent] [--chunk-size=N] [--threads=N] [--replace] [--hex] [--unhex]
           [--report] [--check] [--help] [--usage] [--version] [FILE...]
)";

// GNU's form: the version, the copyright, the licence, the kernels that the GB18030 conversions
// run here, the warranty.
std::string version_text() {
  const gb18030_kernels kernels = chosen_gb18030_kernels();
  // The literals up to the first plus sign are joined at compile time. The std::string around the
  // first translated piece is needed because two plain character pointers cannot be added. Only
  // the two pieces passed to _ are translated.
  return "icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n"
         "Copyright (C) " ICV_COPYRIGHT_YEAR " " ICV_COPYRIGHT_HOLDER "\n"
         "License Apache-2.0 OR MIT: <https://www.apache.org/licenses/LICENSE-2.0>\n"
         "  or <https://opensource.org/licenses/MIT>, at your option.\n" +
         std::string(_("kernels: GB18030 to UTF-8 ")) + kernels.from_gb18030 +
         _(", UTF-8 to GB18030 ") + kernels.to_gb18030 +
         "\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace icv
