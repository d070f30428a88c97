// Runs the icv program as a child process, as a user or a script would, and collects what it
// wrote and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace icv_test {

// Where the child's standard output goes.
enum class output_target {
  captured,    // a file, read back into icv_result::out
  closed_pipe, // a pipe whose reading end is closed
  full_device, // /dev/full
};

struct icv_result {
  int status = -1; // the exit status; -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Runs "icv args..." with input on its standard input.
icv_result run_icv(const std::vector<std::string> &args, const std::string &input = "",
                   output_target target = output_target::captured);

// The same with the child's address space limited to the given size (ulimit -v).
icv_result run_icv_within(std::size_t address_space_kib, const std::vector<std::string> &args);

// A directory of its own for one test, removed with everything in it at the end.
class scratch_dir {
public:
  scratch_dir();
  scratch_dir(const scratch_dir &) = delete;
  scratch_dir &operator=(const scratch_dir &) = delete;
  ~scratch_dir();

  // The path of a file in it, written with bytes.
  std::string file(const std::string &name, const std::string &bytes) const;
  std::string path(const std::string &name) const { return (dir_ / name).string(); }

private:
  std::filesystem::path dir_;
};

std::string read_file(const std::string &path);
// The number of entries in a directory: shows that no temporary file was left behind.
std::size_t files_in(const std::string &dir);

// The files that the build made and the tests read.
std::string source_path(const std::string &relative); // in the source tree
std::string module_dir();                             // the build tree's module directory

} // namespace icv_test
