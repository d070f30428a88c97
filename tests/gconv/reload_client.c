/* Opens, uses and closes the gconv module's conversion many times, with conversions of glibc's
 * own modules in between, so that glibc unloads the module when nothing uses it and loads it
 * again for the next open. Every round must convert the GB18030 file to the reference UTF-8
 * file. tests/hardening/run_valgrind.sh runs it under valgrind memcheck.
 *
 *   gconv_reload_client GB18030_FILE UTF8_FILE [ROUNDS] */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char *read_file(const char *path, size_t *len) {
  FILE *f = fopen(path, "rb");
  if (f == NULL || fseek(f, 0, SEEK_END) != 0) {
    perror(path);
    exit(2);
  }
  *len = (size_t)ftell(f);
  rewind(f);
  char *bytes = malloc(*len + 1);
  if (bytes == NULL || fread(bytes, 1, *len, f) != *len) {
    perror(path);
    exit(2);
  }
  fclose(f);
  return bytes;
}

/* Conversions that load modules of glibc's own: each close of one counts towards unloading the
 * modules that no conversion uses. */
static void use_other_modules(void) {
  static const char *const others[] = {"ISO-8859-2", "KOI8-R", "CP1251", "ISO-8859-5"};
  for (size_t i = 0; i < sizeof others / sizeof others[0]; ++i) {
    iconv_t cd = iconv_open("UTF-8", others[i]);
    if (cd == (iconv_t)-1) {
      perror(others[i]);
      exit(2);
    }
    iconv_close(cd);
  }
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s GB18030_FILE UTF8_FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  size_t gb_len = 0, expected_len = 0;
  char *gb = read_file(argv[1], &gb_len);
  char *expected = read_file(argv[2], &expected_len);
  const int rounds = argc > 3 ? atoi(argv[3]) : 20;
  char *out = malloc(expected_len + 16);
  int failed = 0;
  for (int round = 0; round < rounds && out != NULL; ++round) {
    iconv_t cd = iconv_open("UTF-8", "GB18030-2000");
    if (cd == (iconv_t)-1) {
      perror("iconv_open GB18030-2000");
      failed = rounds;
      break;
    }
    char *in = gb, *o = out;
    size_t in_left = gb_len, out_left = expected_len + 16;
    if (iconv(cd, &in, &in_left, &o, &out_left) != 0 || (size_t)(o - out) != expected_len ||
        memcmp(out, expected, expected_len) != 0) {
      fprintf(stderr, "round %d: wrong conversion\n", round);
      ++failed;
    }
    iconv_close(cd);
    use_other_modules();
  }
  printf("%d passed, %d failed\n", rounds - failed < 0 ? 0 : rounds - failed, failed);
  free(out);
  free(gb);
  free(expected);
  return failed == 0 && out != NULL ? 0 : 1;
}
