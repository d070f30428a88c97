#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "fatal_error.h"
#include "interrupt_cleanup.h"
#include "output_target.h"
#include "pipe_capacity.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

constexpr mode_t set_id_bits = S_ISUID | S_ISGID;

// Writes of whole aligned blocks of this size give the page cache whole folios of many pages to
// fill, which costs the kernel a third less per byte than writes that start and end inside pages
// (measured on ext4). Much larger blocks call for larger folios, which a virtual machine's
// kernel may have to take from memory that the host has reclaimed, and cost more again.
constexpr std::uint64_t preferred_block = 512 * 1024;

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string user_name(uid_t uid) {
  const passwd *pw = ::getpwuid(uid);
  return pw != nullptr ? pw->pw_name : std::to_string(uid);
}

std::string group_name(gid_t gid) {
  const group *gr = ::getgrgid(gid);
  return gr != nullptr ? gr->gr_name : std::to_string(gid);
}

std::string owner_text(uid_t uid, gid_t gid) {
  return user_name(uid) + ":" + group_name(gid);
}

// Best effort: the rename is then as durable as the data, but the output is in place already.
void sync_directory(const std::string &dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  static_cast<void>(::fsync(fd));
  ::close(fd);
}

std::string directory_of(const std::string &path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

} // namespace

output_file::output_file() : fd_(STDOUT_FILENO) {
  note_position();
}

void output_file::note_position() {
  widen_pipe(fd_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
    return;
  const int flags = ::fcntl(fd_, F_GETFL);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (flags < 0 || at < 0)
    return;
  offset_ = static_cast<std::uint64_t>((flags & O_APPEND) != 0 ? st.st_size : at);
}

output_file::output_file(const std::string &path) : fd_(-1), path_(path) {
  const output_target target = find_output_target(path);
  target_ = target.path;
  switch (target.what) {
  case output_target::kind::descriptor:
    fd_ = target.descriptor;
    note_position();
    return;
  case output_target::kind::special_file:
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
      throw fatal_error(with_reason(_("cannot open output file ") + quoted_name(path), errno));
    owned_ = true;
    widen_pipe(fd_);
    return;
  case output_target::kind::regular_file:
    replaced_ = target.status;
    make_temporary(path, true);
    return;
  case output_target::kind::new_file:
    make_temporary(path, false);
    return;
  }
}

void output_file::make_temporary(const std::string &path, bool target_exists) {
  // A short name, so that a target name of any length that the directory allows leaves room.
  const std::string dir = directory_of(target_);
  const std::string pattern = dir + "/.icv-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  {
    // No signal comes between the file's making and the record of it.
    const interrupts_blocked blocked;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      if (target_exists)
        throw fatal_error(with_reason(_("cannot create a temporary file in ") + quoted_name(dir) +
                                          _(" for output file ") + quoted_name(path),
                                      error));
      throw fatal_error(with_reason(_("cannot open output file ") + quoted_name(path), error));
    }
    remove_on_interrupt(name.data());
  }
  owned_ = true;
  offset_ = 0;
  temporary_ = std::string(name.data());
  if (!replaced_)
    return;
  // The file is still of mode 0600 here, so nobody else can read it while it changes hands.
  const struct stat &old = *replaced_;
  int error = 0;
  if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
    error = errno;
    // The group at least. Whether it took is read back below, so the call's result (which a
    // fortified libc insists be looked at) adds nothing, and the first call's error is reported.
    if (::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
    }
  }
  struct stat now {};
  if (::fstat(fd_, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    std::string text = _("warning: ") + quoted_name(path) + _(" now belongs to ") +
                       owner_text(now.st_uid, now.st_gid) + _(", not ") +
                       owner_text(old.st_uid, old.st_gid) + " (" +
                       std::strerror(error != 0 ? error : EPERM) + ")";
    // The set-id bits would hand their powers to the new owner or group, and the group's
    // permissions would let the members of the new group read or write what they could not.
    cleared_bits_ = old.st_mode & set_id_bits;
    if (now.st_gid != old.st_gid)
      cleared_bits_ |= old.st_mode & S_IRWXG;
    if ((cleared_bits_ & set_id_bits) != 0)
      text += _("; its set-user-ID and set-group-ID bits are cleared");
    if ((cleared_bits_ & S_IRWXG) != 0)
      text += _("; its group permissions are cleared");
    ownership_warning_ = text;
  }
}

output_file::~output_file() {
  if (owned_ && fd_ >= 0)
    ::close(fd_);
  if (temporary_) {
    const interrupts_blocked blocked;
    ::unlink(temporary_->c_str());
    keep_on_interrupt();
  }
}

void output_file::write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EPIPE)
        throw output_closed();
      fail_write(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    if (offset_)
      *offset_ += static_cast<std::uint64_t>(n);
  }
}

void output_file::write_at(std::span<const char> bytes, std::uint64_t ahead) const {
  for (std::uint64_t at = *offset_ + ahead; !bytes.empty();) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail_write(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
}

void output_file::skip(std::uint64_t bytes) {
  *offset_ += bytes;
  if (::lseek(fd_, static_cast<off_t>(*offset_), SEEK_SET) < 0)
    fail_write(errno);
}

std::size_t output_file::preferred_write() const {
  return offset_ ? static_cast<std::size_t>(preferred_block - *offset_ % preferred_block) : 0;
}

std::optional<std::string> output_file::commit() {
  if (!path_ || !owned_)
    return std::nullopt;
  if (temporary_) {
    mode_t mode = new_file_mode();
    if (replaced_) {
      mode = replaced_->st_mode & 07777 & ~cleared_bits_;
    }
    // After fchown, which may clear the set-id bits; synced before the rename, so that a crash
    // leaves the old file or the whole new one.
    if (::fchmod(fd_, mode) != 0 || (::fsync(fd_) != 0 && errno != EINVAL))
      fail_write(errno);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    fail_write(errno);
  if (temporary_) {
    {
      const interrupts_blocked blocked;
      if (std::rename(temporary_->c_str(), target_.c_str()) != 0)
        fail_write(errno);
      keep_on_interrupt();
      temporary_.reset();
    }
    sync_directory(directory_of(target_));
  }
  return ownership_warning_;
}

void output_file::fail_write(int error) const {
  if (path_)
    throw fatal_error(with_reason(_("cannot write output file ") + quoted_name(*path_), error));
  throw fatal_error(with_reason(_("cannot write output"), error));
}

bool output_file::is_terminal() const {
  return ::isatty(fd_) == 1;
}

} // namespace icv
