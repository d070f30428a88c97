/*
 * Starts icv, or a shell that runs it, with fork and execv, and turns the way it ended into an
 * icv_result. Each runner fills in a launch and hands it to start(); run() also puts the standard
 * streams in files of a scratch directory, waits for the child and reads the files back before the
 * directory is removed. The runners that watch standard error pass a pipe or terminal instead and
 * read it while the child lives, so that it cannot block on a full one. icv_child leaves the
 * waiting to its caller and makes sure in its destructor that the child is reaped.
 */
#include "icv_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pty.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace icv_test {

namespace {

// The icv that the tests start speaks English, whatever the language of the user who runs them:
// the C locale, in which gettext ignores LANGUAGE. A test of another language sets its own.
[[maybe_unused]] const bool english_messages = [] {
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LANGUAGE");
  // The lambda runs when the variable is initialised, and children inherit the changed environment
  // through execv.
  return true;
}();

// For the parent only: in a forked child an exception would unwind through a copy of the test
// program, so the child uses child_fails() instead.
void check(bool ok, const char *what) {
  if (!ok)
    throw std::runtime_error(std::string(what) + " failed");
}

// What a child is started with; its standard streams are opened before it takes the user's
// credentials, so that they may lie where only the test can go.
struct launch {
  std::vector<std::string> argv;
  std::string stdin_path;
  std::string stdout_path; // with output_target::captured
  std::string stderr_path;
  output_target target = output_target::captured;
  std::optional<credentials> user;
  // A descriptor for standard error (a pipe in packet mode, a terminal) instead of a file.
  int error_fd = -1;
};

// Leaves with _exit so that the copy of the test program neither runs its exit handlers nor
// flushes inherited buffers a second time. The caller sees status 127, as from a shell that cannot
// find a command.
[[noreturn]] void child_fails() {
  ::_exit(127);
}

void open_as(int fd, const char *path, int flags) {
  const int opened = ::open(path, flags, 0600);
  if (opened < 0 || ::dup2(opened, fd) < 0)
    child_fails();
  ::close(opened);
}

// Returns as soon as the child is forked; the caller must reap the pid. The first element of argv
// has to be the path of the program, as execv does no search in PATH.
pid_t start(const launch &l) {
  // execv wants pointers to writable characters, so the strings are copied; argv points into the
  // copies, which must not change or move afterwards.
  std::vector<std::string> strings = l.argv;
  std::vector<char *> argv;
  for (std::string &a : strings)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2] = {-1, -1};
  if (l.target == output_target::closed_pipe) {
    // The reading end is closed before the fork, so no process holds it and the child's first
    // write meets a broken pipe.
    check(::pipe(pipe_fds) == 0, "pipe");
    ::close(pipe_fds[0]);
  }
  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // The test's own signal dispositions and mask are not the program's.
    sigset_t none;
    // A blocked or ignored signal stays so across execv; without this, a child could miss the
    // signals that a test sends it.
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
      std::signal(s, SIG_DFL);
    open_as(STDIN_FILENO, l.stdin_path.c_str(), O_RDONLY);
    // The copy made by dup2 does not inherit close-on-exec, so a descriptor opened with O_CLOEXEC
    // still reaches the program as standard error.
    if (l.error_fd >= 0) {
      if (::dup2(l.error_fd, STDERR_FILENO) < 0)
        child_fails();
      ::close(l.error_fd);
    } else {
      open_as(STDERR_FILENO, l.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    }
    switch (l.target) {
    case output_target::captured:
      open_as(STDOUT_FILENO, l.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      break;
    case output_target::closed_pipe:
      if (::dup2(pipe_fds[1], STDOUT_FILENO) < 0)
        child_fails();
      ::close(pipe_fds[1]);
      break;
    case output_target::full_device:
      // Each write to this device fails with ENOSPC, as on a full disk.
      open_as(STDOUT_FILENO, "/dev/full", O_WRONLY);
      break;
    case output_target::terminal:
      // Copies standard error, so it has to come after that stream has been set up above.
      if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        child_fails();
      break;
    }
    // The user goes last: once setuid has given up root, the process may no longer change its
    // groups.
    if (l.user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(l.user->gid) != 0 || ::setuid(l.user->uid) != 0))
      child_fails();
    ::execv(argv[0], argv.data());
    // Reached only when execv has failed, since it does not return otherwise.
    child_fails();
  }
  if (pipe_fds[1] >= 0)
    ::close(pipe_fds[1]);
  return pid;
}

// Status and signal exclude each other: a child ended by SIGTERM gives status -1 and signal 15,
// one that exits with 1 gives status 1 and signal 0.
icv_result result_of(int wstatus) {
  icv_result result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return result;
}

// Takes the launch by value, because it fills in the stream paths. With files for all three
// streams, neither side can wait for the other, however large the input or output.
icv_result run(launch l, const std::string &input) {
  const scratch_dir io;
  l.stdin_path = io.file("stdin", input);
  l.stdout_path = io.path("stdout");
  l.stderr_path = io.path("stderr");
  const pid_t pid = start(l);
  int wstatus = 0;
  // A signal to the test program may interrupt the wait; only other errors count as failures.
  while (::waitpid(pid, &wstatus, 0) < 0)
    check(errno == EINTR, "waitpid");
  icv_result result = result_of(wstatus);
  // With the other targets no such file is ever created.
  if (l.target == output_target::captured)
    result.out = read_file(l.stdout_path);
  result.err = read_file(l.stderr_path);
  return result;
}

std::vector<std::string> with_program(const std::vector<std::string> &args) {
  std::vector<std::string> argv{ICV_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

} // namespace

icv_result run_icv(const std::vector<std::string> &args, const std::string &input,
                   output_target target) {
  launch l;
  l.argv = with_program(args);
  l.target = target;
  return run(l, input);
}

icv_result run_icv_within(std::size_t address_space_kib, const std::vector<std::string> &args) {
  // With exec, icv replaces the shell, so the limit applies to it and the status or signal seen is
  // its own.
  return run_shell("ulimit -v " + std::to_string(address_space_kib) + " && exec \"$0\" \"$@\"",
                   args);
}

icv_result run_icv_counting_error_writes(const std::vector<std::string> &args,
                                         std::size_t *writes) {
  int fds[2];
  // In packet mode each write of up to PIPE_BUF bytes stays a packet and each read returns one
  // packet, which is what makes the writes countable.
  check(::pipe2(fds, O_DIRECT | O_CLOEXEC) == 0, "pipe2");
  const scratch_dir io;
  launch l;
  l.argv = with_program(args);
  l.stdin_path = io.file("stdin", "");
  l.stdout_path = io.path("stdout");
  l.error_fd = fds[1];
  const pid_t pid = start(l);
  ::close(fds[1]);
  // The parent's writing end is closed by now, so the read below returns 0 once the child's is
  // gone too; if it were kept open, the loop would never end.
  icv_result result;
  *writes = 0;
  // A smaller buffer would lose data, as the rest of a packet that does not fit is discarded.
  char packet[PIPE_BUF];
  for (;;) {
    const ssize_t n = ::read(fds[0], packet, sizeof packet);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    ++*writes;
    result.err.append(packet, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    check(errno == EINTR, "waitpid");
  const icv_result ended = result_of(wstatus);
  result.status = ended.status;
  result.signal = ended.signal;
  result.out = read_file(l.stdout_path);
  return result;
}

icv_result run_icv_on_terminal(const std::vector<std::string> &args, unsigned short columns,
                               const std::function<void()> &while_running, output_target target) {
  int terminal = -1;
  int device = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  check(::openpty(&terminal, &device, nullptr, nullptr, &size) == 0, "openpty");
  ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
  const scratch_dir io;
  launch l;
  l.argv = with_program(args);
  l.stdin_path = io.file("stdin", "");
  l.stdout_path = io.path("stdout");
  l.target = target;
  l.error_fd = device;
  const pid_t pid = start(l);
  ::close(device);
  // The terminal is read meanwhile, so that a child that writes much to it never waits for
  // room; with the last writer gone, it gives what it holds, then EIO.
  std::string sent;
  // Only the reader touches sent until it is joined.
  std::thread reader([terminal, &sent] {
    char block[4096];
    for (;;) {
      const ssize_t n = ::read(terminal, block, sizeof block);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      sent.append(block, static_cast<std::size_t>(n));
    }
  });
  // Runs on this thread while the reader drains the terminal; the child is reaped only after it
  // returns.
  while_running();
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    check(errno == EINTR, "waitpid");
  // The join comes before sent is used, so that the last output has arrived.
  reader.join();
  icv_result result = result_of(wstatus);
  result.err = std::move(sent);
  ::close(terminal);
  if (target == output_target::captured)
    result.out = read_file(l.stdout_path);
  return result;
}

icv_result run_icv_as(const credentials &user, const std::vector<std::string> &args,
                      const std::string &input) {
  launch l;
  l.argv = with_program(args);
  l.user = user;
  return run(l, input);
}

// A failure shows the arguments of the case, as the cases share these lines. The output is
// compared with EXPECT_TRUE, so it is printed as it is and not as a comparison.
void expect_runs(const std::vector<run_case> &cases) {
  for (const run_case &c : cases) {
    const icv_result r = run_icv(c.args, c.input);
    std::string line;
    for (const std::string &a : c.args)
      line += a + " ";
    EXPECT_EQ(r.status, c.status) << line << r.err;
    EXPECT_TRUE(r.out == c.out) << line << "\nout: " << r.out;
    EXPECT_EQ(r.err, c.err) << line;
  }
}

icv_result run_shell(const std::string &script, const std::vector<std::string> &args) {
  launch l;
  l.argv = {"/bin/sh", "-c", script};
  const std::vector<std::string> rest = with_program(args);
  l.argv.insert(l.argv.end(), rest.begin(), rest.end());
  return run(l, "");
}

// Copies the id out, because getgrnam returns storage that a later call may overwrite. An unknown
// group and a failed lookup both give nullopt.
std::optional<gid_t> group_id(const std::string &name) {
  const group *gr = ::getgrnam(name.c_str());
  if (gr == nullptr)
    return std::nullopt;
  return gr->gr_gid;
}

// Gives nullopt unless this process is root, both names exist and a trial run as that user
// succeeds, so a caller can tell whether such tests are possible.
std::optional<credentials> nobody_when_root() {
  const passwd *pw = ::getpwnam("nobody");
  const std::optional<gid_t> nogroup = group_id("nogroup");
  if (::geteuid() != 0 || pw == nullptr || !nogroup)
    return std::nullopt;
  const credentials nobody{pw->pw_uid, *nogroup};
  // The build tree must be open to that user too.
  if (run_icv_as(nobody, {"--version"}).status != 0)
    return std::nullopt;
  return nobody;
}

// Returns straight after the fork, perhaps before the program has begun; a caller that needs it to
// have got somewhere must wait for a sign of that first.
icv_child::icv_child(const std::vector<std::string> &args, const std::string &stdout_path) {
  launch l;
  l.argv = with_program(args);
  l.stdin_path = "/dev/null";
  l.stdout_path = stdout_path;
  l.stderr_path = "/dev/null";
  pid_ = start(l);
}

// A reaped pid may already belong to another process, so nothing is signalled then. Otherwise
// SIGKILL, which cannot be ignored, makes sure the wait ends.
icv_child::~icv_child() {
  if (reaped_)
    return;
  ::kill(pid_, SIGKILL);
  int wstatus = 0;
  while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
  }
}

void icv_child::send(int signal_number) const {
  check(::kill(pid_, signal_number) == 0, "kill");
}

// Polls with WNOHANG, which gives 0 while the child runs. On nullopt the child is left running and
// may be waited for again; after a result there is no child left, and another call would only use
// up its time.
std::optional<icv_result> icv_child::wait_for(std::chrono::milliseconds limit) {
  int wstatus = 0;
  pid_t done = 0;
  const bool ended = eventually(
      [&] {
        done = ::waitpid(pid_, &wstatus, WNOHANG);
        return done == pid_;
      },
      limit);
  if (!ended)
    return std::nullopt;
  reaped_ = true;
  return result_of(wstatus);
}

// The condition is tested before the clock, so it is tried at least once even with a limit of 0.
// The steady clock keeps changes of the system time from altering the wait.
bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

scratch_dir::scratch_dir() {
  // mkdtemp replaces the six X's in place, so pattern then holds the real name. It makes the
  // directory accessible to its owner only.
  std::string pattern = (std::filesystem::temp_directory_path() / "icv-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

scratch_dir::~scratch_dir() {
  // With an error_code the removal does not throw, which would end the program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string scratch_dir::file(const std::string &name, const std::string &bytes) const {
  const std::string p = path(name);
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before its path is returned. A file of the same name is overwritten.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Counts subdirectories as one entry each and does not look inside them.
std::size_t files_in(const std::string &dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

// A file that cannot be opened gives an empty string, just as an empty one does.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string repeated(const std::string &text, std::size_t times) {
  std::string r;
  r.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    r += text;
  return r;
}

std::string source_path(const std::string &relative) {
  return std::string(ICV_SOURCE_DIR) + "/" + relative;
}

std::string module_dir() {
  return ICV_MODULE_DIR;
}

} // namespace icv_test
