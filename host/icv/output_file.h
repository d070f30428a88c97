// The converter's output: standard output, or the file of -o.
//
// A regular file (or one that does not exist yet) is written to a temporary file ".icv-XXXXXX"
// in its directory, which commit() syncs and renames over it: until then the file keeps its old
// contents, also when it is one of the inputs or the conversion fails, and no file is created
// when the conversion stops. The new file keeps the old one's owner, group and mode; a file with
// other hard links becomes a file of its own. A signal removes the temporary file (see
// interrupt_cleanup.h). A name that stands for an open descriptor (/dev/stdout) is written
// through it, and so are other files (devices, pipes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "byte_stream.h"

namespace icv {

class output_file : public byte_sink {
public:
  // Standard output.
  output_file();
  // The file at path. Throws fatal_error ("cannot open output file", "cannot create a
  // temporary file").
  explicit output_file(const std::string &path);
  output_file(const output_file &) = delete;
  output_file &operator=(const output_file &) = delete;
  // Removes the temporary file when commit() was not reached.
  ~output_file() override;

  // Throws output_closed when the reader of a pipe has gone, fatal_error ("cannot write
  // output" / "cannot write output file") for other failures.
  void write(std::span<const char> bytes) override;
  // For a regular file, the bytes up to the end of its current 512 KiB block, so that whole
  // pages of its page cache are written at once.
  std::size_t preferred_write() const override;
  // The temporary file of -o is written at places, from several threads.
  bool writes_at() const override { return temporary_.has_value(); }
  void write_at(std::span<const char> bytes, std::uint64_t ahead) const override;
  void skip(std::uint64_t bytes) override;
  // Puts the output in place. Returns a warning for the user when the replaced file's owner or
  // group could not be kept. Throws fatal_error.
  [[nodiscard]] std::optional<std::string> commit();
  // Whether the output goes to a terminal.
  bool is_terminal() const;

private:
  [[noreturn]] void fail_write(int error) const;
  void make_temporary(const std::string &target, bool target_exists);
  void note_position();

  int fd_;
  bool owned_ = false;                   // closed here
  std::optional<std::uint64_t> offset_;  // where the next write goes, in a regular file
  std::optional<std::string> path_;      // of -o, as given
  std::optional<std::string> temporary_; // beside the target, renamed over it by commit()
  std::string target_;                   // what the temporary file replaces
  std::optional<struct stat> replaced_;  // the old file's status
  std::optional<std::string> ownership_warning_;
  mode_t cleared_bits_ = 0; // of the old file's mode, where its owner or group could not be kept
};

// An output that keeps nothing, for --check.
class discarding_sink : public byte_sink {
public:
  void write(std::span<const char>) override {}
};

} // namespace icv
