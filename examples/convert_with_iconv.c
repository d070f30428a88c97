/* Converts GB18030 text on standard input to UTF-8 (or the encoding named by the argument) on
 * standard output with glibc's iconv(3), through the gconv module. glibc finds the module only
 * when GCONV_PATH names its directory before the program's first iconv_open:
 *
 *   GCONV_PATH=PREFIX/lib/gconv convert_with_iconv [TO] < text.gb18030 > text.utf8
 *
 * Build: cc convert_with_iconv.c -o convert_with_iconv */
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
  const char *to = argc > 1 ? argv[1] : "UTF-8";
  iconv_t cd = iconv_open(to, "GB18030-2000");
  if (cd == (iconv_t)-1) {
    perror("convert_with_iconv: iconv_open (is GCONV_PATH set?)");
    return 2;
  }
  char in[4096], out[16384];
  size_t kept = 0; /* bytes of a character cut by the end of a read, for the next one */
  int status = 0;
  for (;;) {
    const size_t got = fread(in + kept, 1, sizeof in - kept, stdin);
    char *inp = in;
    size_t in_left = kept + got;
    size_t result;
    do { /* again after E2BIG, with the output written out */
      char *outp = out;
      size_t out_left = sizeof out;
      /* At the end of the input, a call without input writes out what the descriptor holds. */
      result = got == 0 ? iconv(cd, NULL, NULL, &outp, &out_left)
                        : iconv(cd, &inp, &in_left, &outp, &out_left);
      fwrite(out, 1, sizeof out - out_left, stdout);
    } while (result == (size_t)-1 && errno == E2BIG);
    if (result == (size_t)-1 && errno != EINVAL) {
      perror("convert_with_iconv: iconv");
      status = 1;
      break;
    }
    if (got == 0) {
      if (kept != 0) {
        fprintf(stderr, "convert_with_iconv: a character is cut off at the end\n");
        status = 1;
      }
      break;
    }
    memmove(in, inp, in_left);
    kept = in_left;
  }
  iconv_close(cd);
  return status;
}
