#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fatal_error.h"
#include "mapped_input_guard.h"
#include "pipe_capacity.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

// The size of a mapped window, whatever the size of the stretches, so that small stretches do not
// each map one. Its pages are mapped as the conversion first reads them, several at a time.
constexpr std::uint64_t window_size = 2 * 1024 * 1024;

std::uint64_t page_size() {
  return static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

input_file::input_file(const std::string &path)
    : fd_(STDIN_FILENO), owned_(path != "-"), path_(owned_ ? path : _("(standard input)")),
      name_(shown_name(path_)) {
  if (owned_) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
      throw fatal_error(with_reason(_("cannot open input file ") + quoted_name(path), errno));
  }
  widen_pipe(fd_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
    return;
  size_ = static_cast<std::uint64_t>(st.st_size);
  // Standard input may be read from where an earlier program left it. A file whose size says
  // nothing (those of /proc say 0) is read.
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  if (st.st_size > 0 && start >= 0) {
    mapping_ = true;
    file_size_ = *size_;
    end_ = static_cast<std::uint64_t>(start);
  }
}

input_file::~input_file() {
  unmap();
  if (owned_)
    ::close(fd_);
}

std::span<const unsigned char> input_file::next(std::size_t kept, std::size_t most) {
  return mapping_ ? next_mapped(kept, most) : next_read(kept, most);
}

std::span<const unsigned char> input_file::next_mapped(std::size_t kept, std::size_t most) {
  const std::uint64_t start = end_ - kept;
  std::uint64_t end = start + kept + most;
  if (end > file_size_) {
    // The file may have grown since, as it would for read(2), or shrunk under the stretches.
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
      fail_read(std::strerror(errno));
    file_size_ = static_cast<std::uint64_t>(st.st_size);
    if (file_size_ < end_)
      fail_read(_("the file shrank while it was read"));
    end = std::min(end, file_size_);
  }
  if (end == end_) { // nothing more: the kept bytes alone
    stretch_ = stretch_.last(kept);
    return stretch_;
  }
  if (start < window_offset_ || end > window_offset_ + window_length_) {
    const std::uint64_t offset = start & ~(page_size() - 1);
    const std::uint64_t length = std::min(file_size_, std::max(end, offset + window_size)) - offset;
    void *const window =
        ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset));
    if (window == MAP_FAILED) {
      // Read from here on, as from a file that the kernel does not map.
      if (::lseek(fd_, static_cast<off_t>(end_), SEEK_SET) < 0)
        fail_read(std::strerror(errno));
      mapping_ = false;
      return next_read(kept, most);
    }
    unmap();
    window_ = static_cast<unsigned char *>(window);
    window_length_ = length;
    window_offset_ = offset;
    guard_mapped_window(window_, window_length_);
  }
  stretch_ = std::span<const unsigned char>(window_ + (start - window_offset_), end - start);
  end_ = end;
  // Where read(2) would have left the offset, for a program that reads standard input after.
  if (!owned_)
    static_cast<void>(::lseek(fd_, static_cast<off_t>(end_), SEEK_SET));
  return stretch_;
}

std::span<const unsigned char> input_file::next_read(std::size_t kept, std::size_t most) {
  const unsigned char *const kept_bytes = stretch_.data() + stretch_.size() - kept;
  if (buffer_.size() < kept + most) {
    std::vector<unsigned char> larger(kept + most);
    std::copy_n(kept_bytes, kept, larger.data());
    buffer_.swap(larger);
  } else {
    std::memmove(buffer_.data(), kept_bytes, kept);
  }
  unmap();
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + kept, most);
    if (n >= 0) {
      end_ += static_cast<std::uint64_t>(n);
      stretch_ = std::span<const unsigned char>(buffer_.data(), kept + static_cast<std::size_t>(n));
      return stretch_;
    }
    if (errno != EINTR)
      fail_read(std::strerror(errno));
  }
}

void input_file::check_intact() const {
  if (mapped_window_lost())
    fail_read(_("the file shrank while it was read"));
}

void input_file::read_at(std::uint64_t offset, std::span<unsigned char> into) const {
  while (!into.empty()) {
    const ssize_t got = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      fail_read(std::strerror(errno));
    if (got == 0)
      fail_read("the file shrank while it was read");
    into = into.subspan(static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
}

void input_file::fail_read(const std::string &reason) const {
  throw fatal_error(_("cannot read input file ") + quoted_name(path_) + ": " + reason);
}

void input_file::unmap() {
  if (window_ == nullptr)
    return;
  guard_mapped_window(nullptr, 0);
  ::munmap(window_, window_length_);
  window_ = nullptr;
  window_length_ = 0;
}

} // namespace icv
