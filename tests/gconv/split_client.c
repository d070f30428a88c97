/* A C client of iconv(3) that converts a file through the gconv module (GCONV_PATH names the
 * build tree's gconv directory) in two pieces, at every split point of the file, with output
 * buffers of ROOM and ROOM + 1 bytes, ROOM being the longest character of the target. A
 * character cut by the end of the first piece comes back with EINVAL and goes in front of the
 * second piece, as a program that reads a stream in blocks does. Every conversion must give the
 * reference file, and every call must keep to iconv's contract.
 *
 *   gconv_split_client FROM TO ROOM INPUT_FILE EXPECTED_FILE */
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct text {
  char *bytes;
  size_t len;
};

static struct text read_file(const char *path) {
  struct text t = {NULL, 0};
  FILE *f = fopen(path, "rb");
  if (f == NULL || fseek(f, 0, SEEK_END) != 0) {
    perror(path);
    exit(2);
  }
  t.len = (size_t)ftell(f);
  rewind(f);
  t.bytes = malloc(t.len + 1);
  if (t.bytes == NULL || fread(t.bytes, 1, t.len, f) != t.len) {
    perror(path);
    exit(2);
  }
  fclose(f);
  return t;
}

/* The output collected over all calls of one conversion. */
struct output {
  char *bytes;
  size_t len;
  size_t cap;
};

/* Converts one piece, appending to out through a buffer of `room` bytes. Returns 0 when the
 * piece is used up, 1 when it ends inside a character (the bytes left are in *in and *in_left),
 * -1 after a call that broke the contract or failed otherwise. */
static int convert_piece(iconv_t cd, char **in, size_t *in_left, size_t room, struct output *out,
                         int last_piece) {
  char buffer[8];
  while (*in_left > 0) {
    char *o = buffer;
    size_t o_left = room;
    const size_t before = *in_left;
    const size_t result = iconv(cd, in, in_left, &o, &o_left);
    const size_t written = room - o_left;
    if (written > room || out->len + written > out->cap)
      return -1;
    memcpy(out->bytes + out->len, buffer, written);
    out->len += written;
    if (result != (size_t)-1)
      return 0;
    if (errno == E2BIG) {
      /* Every character fits this room alone: a full buffer comes after progress. */
      if (written == 0 && *in_left == before)
        return -1;
      continue;
    }
    if (errno == EINVAL && !last_piece && *in_left < 4)
      return 1;
    return -1;
  }
  return 0;
}

/* One conversion split at `split`; 0 when it gives the expected text. */
static const char *from_code, *to_code;

static int convert_split(const struct text *gb, const struct text *expected, size_t split,
                         size_t room) {
  struct output out = {malloc(expected->len + 16), 0, expected->len + 16};
  iconv_t cd = iconv_open(to_code, from_code);
  if (cd == (iconv_t)-1 || out.bytes == NULL) {
    perror("iconv_open");
    exit(2);
  }
  char *in = gb->bytes;
  size_t in_left = split;
  int status = convert_piece(cd, &in, &in_left, room, &out, 0);

  /* The second piece: the carried bytes of a cut character, then the rest of the file. */
  char *second = malloc(in_left + gb->len - split + 1);
  if (second == NULL)
    exit(2);
  memcpy(second, in, in_left);
  memcpy(second + in_left, gb->bytes + split, gb->len - split);
  char *in2 = second;
  size_t in2_left = in_left + gb->len - split;
  if (status >= 0)
    status = convert_piece(cd, &in2, &in2_left, room, &out, 1);

  char buffer[8];
  char *o = buffer;
  size_t o_left = room;
  if (status == 0 && (iconv(cd, NULL, NULL, &o, &o_left) != 0 || o_left != room))
    status = -1;
  if (status == 0 && (out.len != expected->len || memcmp(out.bytes, expected->bytes, out.len)))
    status = -1;
  if (status != 0)
    fprintf(stderr, "split at %zu, room %zu: %zu bytes of output, %s\n", split, room, out.len,
            status > 0 ? "a character cut at the end" : "wrong output or a broken call");
  iconv_close(cd);
  free(second);
  free(out.bytes);
  return status != 0;
}

int main(int argc, char **argv) {
  if (argc != 6 || atoi(argv[3]) < 1 || atoi(argv[3]) > 7) {
    fprintf(stderr, "usage: %s FROM TO ROOM INPUT_FILE EXPECTED_FILE\n", argv[0]);
    return 2;
  }
  from_code = argv[1];
  to_code = argv[2];
  const size_t smallest_room = (size_t)atoi(argv[3]);
  const struct text gb = read_file(argv[4]);
  const struct text expected = read_file(argv[5]);
  unsigned passed = 0, failed = 0;
  for (size_t room = smallest_room; room <= smallest_room + 1; ++room)
    for (size_t split = 0; split <= gb.len; ++split) {
      if (convert_split(&gb, &expected, split, room) == 0)
        ++passed;
      else
        ++failed;
    }
  printf("%u passed, %u failed\n", passed, failed);
  free(gb.bytes);
  free(expected.bytes);
  return failed == 0 ? 0 : 1;
}
