#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fatal_error.h"

namespace icv {

namespace {

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

} // namespace

output_file::output_file() : fd_(STDOUT_FILENO) {}

output_file::output_file(const std::string &path) : fd_(-1), path_(path) {
  // Through a symbolic link, the file it names is replaced, not the link.
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  target_ = ec ? path : resolved.string();

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0)
      throw fatal_error(with_reason("cannot open output file `" + path + "'", errno));
    return;
  }
  std::string pattern = target_ + ".icv-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0)
    throw fatal_error(with_reason("cannot open output file `" + path + "'", errno));
  temporary_ = std::string(name.data());
  ::fchmod(fd_, exists ? (st.st_mode & 07777) : new_file_mode());
}

output_file::~output_file() {
  if (path_ && fd_ >= 0)
    ::close(fd_);
  if (temporary_)
    ::unlink(temporary_->c_str());
}

void output_file::write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail_write(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

void output_file::commit() {
  if (!path_)
    return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    fail_write(errno);
  if (temporary_) {
    if (std::rename(temporary_->c_str(), target_.c_str()) != 0)
      fail_write(errno);
    temporary_.reset();
  }
}

void output_file::fail_write(int error) const {
  if (path_)
    throw fatal_error(with_reason("cannot write output file `" + *path_ + "'", error));
  throw fatal_error(with_reason("cannot write output", error));
}

} // namespace icv
