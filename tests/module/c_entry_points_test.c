/* A C program linked against the module that includes the public header and calls every entry
 * point: the header is valid C, and its declarations reach the module's definitions. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "module/icv_module.h"

static int failures;

#define CHECK(cond)                                                                                \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                     \
      ++failures;                                                                                  \
    }                                                                                              \
  } while (0)

static void converts_through_a_handle(void) {
  struct generic_state *cd = _icv_open();
  CHECK(cd != ICV_INVALID_HANDLE);
  if (cd == ICV_INVALID_HANDLE)
    return;
  const char input[] = "A\xB0\xA1";
  const char *in = input;
  size_t in_left = 3;
  char output[10];
  char *out = output;
  size_t out_left = sizeof output;
  CHECK(_icv_iconv(cd, &in, &in_left, &out, &out_left) == 0);
  CHECK(in_left == 0 && out_left == 6);
  CHECK(memcmp(output, "A\xE5\x95\x8A", 4) == 0);
  CHECK(_icv_iconv(cd, NULL, NULL, &out, &out_left) == 0);
  _icv_close(cd);
}

static void controls_the_flags(void) {
  struct generic_state *cd = _icv_open_attr(0x4000, NULL);
  CHECK(cd != ICV_INVALID_HANDLE);
  if (cd == ICV_INVALID_HANDLE)
    return;
  int32_t value = 0;
  CHECK(_icv_iconvctl(cd, CTL_GET_TRANSLIT, &value) == 0 && value == 1);
  value = 1;
  CHECK(_icv_iconvctl(cd, CTL_SET_DISCARD, &value) == 0);
  CHECK(_icv_iconvctl(cd, CTL_GET_FLAGS, &value) == 0 && value == 0x4900);
  errno = 0;
  CHECK(_icv_iconvctl(cd, 8, &value) == -1 && errno == ENOTSUP);
  errno = 0;
  CHECK(_icv_iconvctl(NULL, CTL_GET_FLAGS, &value) == -1 && errno == EBADF);
  _icv_close(cd);
  errno = 0;
  _icv_close(NULL);
  CHECK(errno == EBADF);
}

static void converts_a_string(void) {
  const char input[] = "A\x81";
  size_t in_len = 2;
  char output[8];
  size_t out_len = sizeof output;
  errno = 0;
  CHECK(_icv_iconvstr(input, &in_len, output, &out_len, 0) == (size_t)-1 && errno == EINVAL);
  CHECK(in_len == 1 && out_len == sizeof output - 1 && output[0] == 'A');
  in_len = 2;
  out_len = sizeof output;
  CHECK(_icv_iconvstr(input, &in_len, output, &out_len, 0x0002) == 0);
  CHECK(in_len == 0 && out_len == sizeof output - 4);
  CHECK(memcmp(output, "A\xEF\xBF\xBD", 4) == 0);
}

int main(void) {
  converts_through_a_handle();
  controls_the_flags();
  converts_a_string();
  if (failures != 0)
    fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
