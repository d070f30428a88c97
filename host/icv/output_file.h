// The converter's output: standard output, or the file of -o.
//
// A regular file (or one that does not exist yet) is written to a temporary file beside it,
// which commit() renames over it: until then the file keeps its old contents, also when it is
// one of the inputs or the conversion fails. Other files (devices, pipes) are written directly.
#pragma once

#include <optional>
#include <string>

#include "byte_stream.h"

namespace icv {

class output_file : public byte_sink {
public:
  // Standard output.
  output_file();
  // The file at path. Throws fatal_error ("cannot open output file").
  explicit output_file(const std::string &path);
  output_file(const output_file &) = delete;
  output_file &operator=(const output_file &) = delete;
  // Removes the temporary file when commit() was not reached.
  ~output_file() override;

  // Throws fatal_error ("cannot write output" / "cannot write output file").
  void write(std::span<const char> bytes) override;
  // Puts the output in place. Throws fatal_error.
  void commit();

private:
  [[noreturn]] void fail_write(int error) const;

  int fd_;
  std::optional<std::string> path_;      // of -o, as given
  std::optional<std::string> temporary_; // beside the target, renamed over it by commit()
  std::string target_;                   // what the temporary file replaces
};

// An output that keeps nothing, for --check.
class discarding_sink : public byte_sink {
public:
  void write(std::span<const char>) override {}
};

} // namespace icv
