#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fatal_error.h"

namespace icv {

input_file::input_file(const std::string &path)
    : fd_(STDIN_FILENO), owned_(path != "-"), name_(owned_ ? path : "(standard input)") {
  if (owned_) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
      throw fatal_error(with_reason("cannot open input file `" + path + "'", errno));
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
    size_ = static_cast<std::uint64_t>(st.st_size);
}

input_file::~input_file() {
  if (owned_)
    ::close(fd_);
}

std::size_t input_file::read(std::span<unsigned char> into) {
  for (;;) {
    const ssize_t n = ::read(fd_, into.data(), into.size());
    if (n >= 0)
      return static_cast<std::size_t>(n);
    if (errno != EINTR)
      throw fatal_error(with_reason("cannot read input file `" + name_ + "'", errno));
  }
}

} // namespace icv
