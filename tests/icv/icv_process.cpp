#include "icv_process.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace icv_test {

namespace {

void check(int result, const char *what) {
  if (result != 0)
    throw std::runtime_error(std::string(what) + " failed");
}

icv_result run_program(const std::vector<std::string> &argv_strings, const std::string &input,
                       output_target target) {
  const scratch_dir io;
  const std::string in_path = io.file("stdin", input);
  const std::string out_path = io.path("stdout");
  const std::string err_path = io.path("stderr");

  posix_spawn_file_actions_t actions;
  check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int pipe_fds[2] = {-1, -1};
  switch (target) {
  case output_target::captured:
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    break;
  case output_target::closed_pipe:
    check(::pipe(pipe_fds), "pipe");
    ::close(pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    break;
  case output_target::full_device:
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
    break;
  }

  std::vector<std::string> strings = argv_strings;
  std::vector<char *> argv;
  for (std::string &a : strings)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_fds[1] >= 0)
    ::close(pipe_fds[1]);
  check(spawned, "posix_spawn");
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR)
      throw std::runtime_error("waitpid failed");

  icv_result result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  if (target == output_target::captured)
    result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

} // namespace

icv_result run_icv(const std::vector<std::string> &args, const std::string &input,
                   output_target target) {
  std::vector<std::string> argv{ICV_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, input, target);
}

icv_result run_icv_within(std::size_t address_space_kib, const std::vector<std::string> &args) {
  std::vector<std::string> argv{"/bin/sh", "-c",
                                "ulimit -v " + std::to_string(address_space_kib) +
                                    " && exec \"$0\" \"$@\"",
                                ICV_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, "", output_target::captured);
}

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "icv-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string scratch_dir::file(const std::string &name, const std::string &bytes) const {
  const std::string p = path(name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::size_t files_in(const std::string &dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string source_path(const std::string &relative) {
  return std::string(ICV_SOURCE_DIR) + "/" + relative;
}

std::string module_dir() { return ICV_MODULE_DIR; }

} // namespace icv_test
