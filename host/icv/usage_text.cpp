#include "usage_text.h"

namespace icv {

const char help_text[] = R"(Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]
Convert text from one character set to another, GB18030 to UTF-8 by default.
Reads the FILEs in order, or standard input when there is none or a FILE is "-".

  -f, --from-code=NAME  convert from NAME (default GB18030)
  -t, --to-code=NAME    convert to NAME (default UTF-8)
  -o, --output=FILE     write to FILE instead of standard output; FILE is replaced
                        only when the conversion runs to its end, so it may also
                        be an input
  -l, --list            list the conversions of the module directory
      --module-dir=DIR  take the modules from DIR (default: lib/iconv beside the
                        program's own bin directory)
  -s, --silent          no summary, warnings or progress line

Illegal input (by default the conversion stops at the first sequence):
  -c                    drop it
      --replace         write U+FFFD for each sequence
      --hex             write each byte as "IL--" and two hexadecimal digits
      --unhex           turn such escapes in the input back into the bytes they name
      --report          write a line for each illegal sequence on standard error:
                        FILE:LINE:COLUMN: position N: BYTES: KIND
      --check           read the input and report as --report does, writing
                        no output

      --help            show this help
      --version         show the version

Positions are byte offsets from the start of each file, counted from 0; lines and
columns count from 1, columns in characters.

Messages on standard error:
  icv: FILE: illegal input sequence at position N
  icv: FILE: incomplete character or shift sequence at end of buffer (position N)
      the conversion stopped there; all that came before was written
  icv: N illegal input sequences (M bytes) dropped|replaced|escaped|found
      summary after -c, --replace, --hex, --check
  icv: warning: FILE: text at position N already reads as an escape ...
      with --hex: --unhex could not tell it from an escape written here
  icv: cannot open input file `FILE': REASON
  icv: cannot read input file `FILE': REASON
  icv: cannot open output file `FILE': REASON
  icv: cannot write output: REASON
  icv: cannot write output file `FILE': REASON
  icv: conversion from `FROM' to `TO' is not supported
  icv: cannot load conversion from `FROM' to `TO': REASON
  icv: cannot read module directory `DIR': REASON
  icv: cannot open a conversion handle: REASON
  icv: PROBLEM WITH THE COMMAND LINE
  Try 'icv --help' for more information.

Exit status:
  0  the input was converted and nothing illegal was met
  1  illegal input was met (the conversion stopped there, or dropped, replaced
     or escaped it)
  2  a usage error, or a file or module that cannot be read or written
)";

const char version_text[] = "icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n";

} // namespace icv
