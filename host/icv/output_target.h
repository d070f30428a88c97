// Where the file named by -o really is: a name can stand for an open descriptor (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), be a chain of symbolic links, or name a file that does not exist
// yet. The converter writes through a descriptor, replaces a regular file at the end of its
// chain of links, creates a new file there, and writes other files (devices, pipes) directly.
#pragma once

#include <string>
#include <sys/stat.h>

namespace icv {

struct output_target {
  enum class kind {
    descriptor,   // a descriptor of this process: written as it is, never replaced
    regular_file, // an existing regular file: replaced by a new file
    new_file,     // no file yet: created
    special_file, // a device, a pipe: opened and written
  };
  kind what;
  int descriptor = -1;   // for kind::descriptor
  std::string path;      // the file itself, after the links
  struct stat status {}; // of an existing regular file
};

// Follows the name as the kernel would, stopping at a name that stands for a descriptor. Throws
// fatal_error ("cannot open output file") when the name can lead nowhere: empty, a loop of
// links, a descriptor that is not open, a regular file this process may not write, or a link
// that the kernel's rule for shared directories would not follow (in a sticky directory that
// everyone may write, a link of neither the user nor the directory's owner).
output_target find_output_target(const std::string &name);

// The number of the descriptor for which a name stands, or -1: /dev/stdin, /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N and /proc/PID/fd/N for this
// process's PID, also when reached by relative names or "." and "..".
int descriptor_named(const std::string &name);

} // namespace icv
