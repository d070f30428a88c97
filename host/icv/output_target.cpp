#include "output_target.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "fatal_error.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int max_links = 40;

[[noreturn]] void refuse(const std::string &name, int error) {
  throw fatal_error(with_reason(_("cannot open output file ") + quoted_name(name), error));
}

// N of "<prefix>N", or -1.
int number_after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix))
    return -1;
  text.remove_prefix(prefix.size());
  int n = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '+')
    return -1;
  return n;
}

// The kernel's rule for links in shared directories (fs.protected_symlinks): in a directory that
// everyone may write and whose sticky bit is set, a link is followed only when it belongs to the
// user or to the directory's owner, since anyone else there could point it at a file of the
// user's. Refuses one that is not.
void follow_only_a_trusted_link(const std::string &name, const std::filesystem::path &link,
                                const struct stat &link_status) {
  const std::filesystem::path parent = link.parent_path();
  const std::string dir = parent.empty() ? "." : parent.string();
  struct stat dir_status {};
  if (::stat(dir.c_str(), &dir_status) != 0)
    refuse(name, errno);
  const bool shared = (dir_status.st_mode & S_ISVTX) != 0 && (dir_status.st_mode & S_IWOTH) != 0;
  if (!shared || link_status.st_uid == ::geteuid() || link_status.st_uid == dir_status.st_uid)
    return;
  throw fatal_error(_("cannot open output file ") + quoted_name(name) +
                    _(": not following the symbolic link ") + quoted_name(link.string()) +
                    _(", which is in a sticky directory that everyone may write and belongs to "
                      "neither this user nor the directory's owner"));
}

} // namespace

int descriptor_named(const std::string &name) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  if (ec)
    return -1;
  const std::string path = absolute.lexically_normal().string();
  if (path == "/dev/stdin")
    return STDIN_FILENO;
  if (path == "/dev/stdout")
    return STDOUT_FILENO;
  if (path == "/dev/stderr")
    return STDERR_FILENO;
  const std::string own_fd_dir = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own_fd_dir)})
    if (const int n = number_after(path, prefix); n >= 0)
      return n;
  return -1;
}

output_target find_output_target(const std::string &name) {
  if (name.empty())
    refuse(name, ENOENT);
  std::filesystem::path at = name;
  for (int links = 0;; ++links) {
    if (const int fd = descriptor_named(at.string()); fd >= 0) {
      if (::fcntl(fd, F_GETFL) < 0)
        refuse(name, errno);
      return {output_target::kind::descriptor, fd, at.string(), {}};
    }
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT)
        refuse(name, errno);
      // A file to be made: its name must be one a file can have.
      const std::filesystem::path file = at.filename();
      if (file.empty() || file == "." || file == "..")
        refuse(name, EISDIR);
      return {output_target::kind::new_file, -1, at.string(), {}};
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode))
        return {output_target::kind::special_file, -1, at.string(), {}};
      // Replacing needs no right to write the file itself, but a file its owner made
      // read-only is refused, as writing into it would be (root may write it all the same).
      if (::access(at.c_str(), W_OK) != 0)
        refuse(name, errno);
      return {output_target::kind::regular_file, -1, at.string(), st};
    }
    if (links == max_links)
      refuse(name, ELOOP);
    follow_only_a_trusted_link(name, at, st);
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(at, ec);
    if (ec)
      refuse(name, ec.value());
    at = link.is_absolute() ? link : at.parent_path() / link;
  }
}

} // namespace icv
