/*
 * Enlarges a pipe's kernel buffer through fcntl, as a best effort that reports no failure.
 */
#include "pipe_capacity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace icv {

namespace {

constexpr int wide_pipe = 1024 * 1024;

} // namespace

void widen_pipe(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
    return;
  const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
  // A negative capacity means that the query failed.
  if (capacity >= 0 && capacity < wide_pipe)
    static_cast<void>(::fcntl(fd, F_SETPIPE_SZ, wide_pipe)); // a narrow pipe still works
}

} // namespace icv
