/* Converts GB18030 text on standard input to UTF-8 on standard output through the module's entry
 * points, as a host loads a module: by its file name in a module directory, then each entry
 * point by name. Illegal input is dropped (CONV_DROP_ILLEGAL); a character cut by the end of one
 * read is kept for the next.
 *
 *   convert_with_module MODULE_DIR < text.gb18030 > text.utf8
 *
 * Build: cc $(pkg-config --cflags icv) convert_with_module.c -o convert_with_module */
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <icv/entry_points.h>

typedef struct generic_state *open_attr_fn(int flags, void *reserved);
typedef size_t iconv_fn(struct generic_state *cd, const char **inbuf, size_t *inbytesleft,
                        char **outbuf, size_t *outbytesleft);
typedef void close_fn(struct generic_state *cd);

/* A symbol of the module as a pointer to a function (ISO C has no cast from void *). */
static void *symbol(void *module, const char *name) {
  void *address = dlsym(module, name);
  if (address == NULL)
    fprintf(stderr, "convert_with_module: %s: %s\n", name, dlerror());
  return address;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s MODULE_DIR < GB18030 > UTF-8\n", argv[0]);
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/GB18030%%UTF-8.so", argv[1]);
  void *module = dlopen(path, RTLD_LAZY);
  if (module == NULL) {
    fprintf(stderr, "convert_with_module: %s\n", dlerror());
    return 2;
  }
  open_attr_fn *open_attr = NULL;
  iconv_fn *convert = NULL;
  close_fn *close_handle = NULL;
  void *address;
  if ((address = symbol(module, "_icv_open_attr")) != NULL)
    memcpy(&open_attr, &address, sizeof open_attr);
  if ((address = symbol(module, "_icv_iconv")) != NULL)
    memcpy(&convert, &address, sizeof convert);
  if ((address = symbol(module, "_icv_close")) != NULL)
    memcpy(&close_handle, &address, sizeof close_handle);
  if (open_attr == NULL || convert == NULL || close_handle == NULL)
    return 2;

  struct generic_state *cd = open_attr(CONV_DROP_ILLEGAL, NULL);
  if (cd == ICV_INVALID_HANDLE) {
    perror("convert_with_module: _icv_open_attr");
    return 2;
  }
  char in[4096], out[16384];
  size_t kept = 0; /* bytes of a cut character carried to the next read */
  int status = 0;
  for (;;) {
    const size_t got = fread(in + kept, 1, sizeof in - kept, stdin);
    const int last = got == 0;
    const char *inp = in;
    size_t in_left = kept + got;
    size_t result;
    do { /* again after E2BIG, with the output written out */
      char *outp = out;
      size_t out_left = sizeof out;
      /* At the end of the input, a reset call writes out what the handle still holds. */
      result = last ? convert(cd, NULL, NULL, &outp, &out_left)
                    : convert(cd, &inp, &in_left, &outp, &out_left);
      fwrite(out, 1, sizeof out - out_left, stdout);
    } while (result == (size_t)-1 && errno == E2BIG);
    if (result == (size_t)-1 && errno != EINVAL) {
      perror("convert_with_module: _icv_iconv");
      status = 1;
      break;
    }
    if (last) {
      if (kept != 0) {
        fprintf(stderr, "convert_with_module: a character is cut off at the end\n");
        status = 1;
      }
      break;
    }
    memmove(in, inp, in_left);
    kept = in_left;
  }
  close_handle(cd);
  dlclose(module);
  return status;
}
