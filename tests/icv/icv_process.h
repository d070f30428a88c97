// Runs the icv program as a child process, as a user or a script would, and collects what it
// wrote and its exit status.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace icv_test {

// Where the child's standard output goes.
enum class output_target {
  captured,    // a file, read back into icv_result::out
  closed_pipe, // a pipe whose reading end is closed
  full_device, // /dev/full
  terminal,    // the terminal that standard error is on (run_icv_on_terminal)
};

struct icv_result {
  int status = -1; // the exit status; -1 when the child did not exit normally
  int signal = 0;  // the signal that ended the child, or 0
  std::string out;
  std::string err;
};

// The user and group a child runs as (only root can start one so).
struct credentials {
  uid_t uid;
  gid_t gid;
};

// Runs "icv args..." with input on its standard input.
icv_result run_icv(const std::vector<std::string> &args, const std::string &input = "",
                   output_target target = output_target::captured);

// The same with the child's address space limited to the given size (ulimit -v).
icv_result run_icv_within(std::size_t address_space_kib, const std::vector<std::string> &args);

// The same with standard error a pipe that counts the writes made to it (up to PIPE_BUF bytes
// each, larger ones counting more), and no standard input.
icv_result run_icv_counting_error_writes(const std::vector<std::string> &args, std::size_t *writes);

// The same with standard error on a pseudo-terminal of the given width, and no standard input;
// while_running runs meanwhile (to feed a FIFO that the child reads, say). The result's err is
// all that the terminal was sent; with output_target::terminal, standard output is on it too.
icv_result run_icv_on_terminal(const std::vector<std::string> &args, unsigned short columns,
                               const std::function<void()> &while_running,
                               output_target target = output_target::captured);

// The same as another user, with no supplementary groups.
icv_result run_icv_as(const credentials &user, const std::vector<std::string> &args,
                      const std::string &input = "");

// Runs "/bin/sh -c script icv args...": the script names the program as "$0" and its arguments
// as "$@".
icv_result run_shell(const std::string &script, const std::vector<std::string> &args = {});

// A run of icv with its arguments and input, and what it should give.
struct run_case {
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

// Runs each case and expects its status, output and messages.
void expect_runs(const std::vector<run_case> &cases);

// The user "nobody" and the groups "nogroup" and "daemon", when this process is root and they
// exist: the tests of other users' files need them.
std::optional<credentials> nobody_when_root();
std::optional<gid_t> group_id(const std::string &name);

// icv started in the background with its standard output in a file, to be signalled. Killed
// and reaped at the end if still running.
class icv_child {
public:
  icv_child(const std::vector<std::string> &args, const std::string &stdout_path);
  icv_child(const icv_child &) = delete;
  icv_child &operator=(const icv_child &) = delete;
  ~icv_child();

  void send(int signal_number) const;
  // Waits for the child to end, at most the given time; the output is not read back.
  std::optional<icv_result> wait_for(std::chrono::milliseconds limit);

private:
  pid_t pid_;
  std::string err_path_;
  bool reaped_ = false;
};

// Polls the condition every 10 ms until it holds or the time is up; returns whether it held.
bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit);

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
// The text times times over: a large input, or its output.
std::string repeated(const std::string &text, std::size_t times);
// The number of entries in a directory: shows that no temporary file was left behind.
std::size_t files_in(const std::string &dir);

// The files that the build made and the tests read.
std::string source_path(const std::string &relative); // in the source tree
std::string module_dir();                             // the build tree's module directory

} // namespace icv_test
