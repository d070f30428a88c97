#include "usage_text.h"

namespace icv {

const char help_text[] = R"(Usage: icv [-f FROM] [-t TO] [OPTION...] [FILE...]
Convert text from one character set to another, GB18030 to UTF-8 by default.
Reads the FILEs in order, or standard input when there is none or a FILE is "-".

  -f, --from-code=NAME  convert from NAME (default GB18030)
  -t, --to-code=NAME    convert to NAME (default UTF-8)
  -o, --output=FILE     write to FILE instead of standard output. A new file
                        takes FILE's place, with its owner, group and mode, only
                        when every input was read and the conversion ran to its
                        end, so FILE may also be an input; other hard links of
                        FILE keep the old contents. Symbolic links are followed
                        (also to a file yet to be made), as the kernel follows
                        them: in a sticky directory that everyone may write,
                        only the user's links and those of the directory's
                        owner. /dev/stdout, /dev/fd/N and /proc/self/fd/N are
                        written through the descriptor.
  -l, --list            list the conversions of the module directory and the
                        other names of their character sets
      --module-dir=DIR  take the modules from DIR (default: lib/iconv beside the
                        program's own bin directory)
  -s, --silent          no summary, warnings or progress line
      --chunk-size=N    read N bytes at a time, 1 to 16777216 (default 262144)
  -j, --threads=N       convert a file on N threads, 0 for every CPU

Names: case does not matter. GB18030 is also GB18030-2000; as a source GBK,
CP936, MS936, WINDOWS-936, GB2312, EUC-CN, EUCCN, CSGB2312 and CN-GB are read as
GB18030, the superset of GB2312 and GBK text (CP936's single byte 0x80, which
GB18030 does not have, is illegal input there). UTF-8 is also UTF8. A name may
end in suffixes: NAME//IGNORE is -c, NAME//TRANSLIT lets the module
transliterate what the target cannot represent, "NAME//IGNORE,TRANSLIT" does
both, and a bare "NAME//" adds nothing. The GB18030 conversion maps the Basic
Multilingual Plane: four-byte codes of the supplementary planes are illegal, and
the supplementary planes have no GB18030 code.

Illegal input, and characters that the target has no code for (by default the
conversion stops at the first):
  -c                    drop them
      --replace         write the target's replacement for each (U+FFFD in
                        UTF-8, "?" in GB18030)
      --hex             write each byte as "IL--" (illegal input) or "NI--"
                        (a character without a code) and two hexadecimal digits
      --unhex           turn such escapes in the input back into the bytes
                        they name
      --report          write a line for each illegal sequence on standard
                        error: FILE:LINE:COLUMN: position N: BYTES: KIND
      --check           read the input and report as --report does, writing
                        no output

For a source other than GB18030 and UTF-8, icv leaves illegal input to the
module's own flags and cannot count it; --report and --check need to know the
source's units and are refused.

  -?, --help            show this help
      --usage           show a short usage message
  -V, --version         show the version
Long options may be shortened to a unique beginning (--from=NAME, --sil).

Positions are byte offsets from the start of each file, counted from 0; lines
and columns count from 1, columns in characters.

Messages on standard error:
  icv: FILE: illegal input sequence at position N
  icv: FILE: character U+XXXXX outside the Basic Multilingual Plane, which this
       conversion does not map, at position N
  icv: FILE: incomplete character or shift sequence at end of buffer
       (position N)
  icv: FILE: no TO code for U+XXXX, at position N
      the conversion stopped there; all that came before was written to
      standard output, while a FILE of -o is left as it was (or not made)
  icv: N illegal input sequences (M bytes) dropped|replaced|escaped|found
      summary after -c, --replace, --hex, --check
  icv: N characters without a code in TO dropped|replaced|escaped|found
  icv: warning: FILE: text at position N already reads as an escape ...
      with --hex: --unhex could not tell it from an escape written here
  icv: warning: icv does not know the units of `FROM': the module acts on
       illegal input by its own flags, and icv cannot count it
  icv: --check names each illegal unit, and icv does not know the units of
       `FROM'; convert without it
  icv: cannot open input file `FILE': REASON
      the file is passed over; the others are still converted
  icv: cannot read input file `FILE': REASON
  icv: cannot open output file `FILE': REASON
  icv: cannot create a temporary file in `DIR' for output file `FILE': REASON
      -o writes beside FILE first, so its directory must be writable
  icv: warning: `FILE' now belongs to USER:GROUP, not USER:GROUP (REASON)
      -o could not keep the owner or group; set-user-ID and set-group-ID bits
      are then cleared, and the group permissions where the group changed
      (the message says which)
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
  1  illegal input or a character without a code in the target was met (the
     conversion stopped there, or dropped, replaced or escaped it; what
     //TRANSLIT transliterates is converted, not met)
  2  a usage error, or a file or module that cannot be read or written
A closed output pipe (icv big | head) ends icv quietly, as SIGPIPE does. Every
signal that ends a program by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
SIGUSR1, ...) removes the temporary file of -o, then ends icv by the signal;
past the file size limit (ulimit -f) the write fails and icv ends with status 2.
)";

const char usage_text[] = R"(Usage: icv [-cls?V] [-f NAME] [-t NAME] [-o FILE] [--from-code=NAME]
           [--to-code=NAME] [--output=FILE] [--list] [--module-dir=DIR]
           [--silent] [--chunk-size=N] [--replace] [--hex] [--unhex] [--report]
           [--check] [--help] [--usage] [--version] [FILE...]
)";

const char version_text[] = "icv (" ICV_PROJECT_NAME ") " ICV_VERSION "\n";

} // namespace icv
