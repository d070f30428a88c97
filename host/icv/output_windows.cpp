/*
 * Writes a file through shared memory mappings, so that several threads can copy to different
 * places of it at once. write() maps a region when it is first needed, copies outside the lock,
 * and counts down the bytes still awaited in each window and region; the pages of a full window
 * are dropped and a full region is unmapped. The file is grown by whole regions on the way, so
 * finish() must follow the last write to cut it to its real end.
 */
#include "output_windows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace icv {

namespace {

// No window lies across two regions, so the write that completes a region completes its window
// too, and stored() can erase both.
static_assert(output_windows::region_size % output_windows::window_size == 0);

std::uintptr_t page_size() {
  static const auto size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Makes the pages of [begin, end) writable in the page tables, allocating them in the file.
bool make_pages(char *begin, char *end) {
  // Populating reports a full file system as an error, where a plain store would raise SIGBUS. The
  // start must be page-aligned: with pages of 4096 bytes, 5000 becomes 4096.
  const std::uintptr_t page = page_size();
  const std::uintptr_t low = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
  const std::uintptr_t high = reinterpret_cast<std::uintptr_t>(end);
  return ::madvise(reinterpret_cast<void *>(low), high - low, MADV_POPULATE_WRITE) == 0;
}

} // namespace

bool output_windows::suit(int fd) {
  struct statfs fs {};
  return ::fstatfs(fd, &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

output_windows::~output_windows() {
  for (const auto &[number, r] : regions_)
    ::munmap(r.base, region_size);
}

// The caller holds the lock. Bytes before from never come, so they are left out of the awaited
// count, which could not reach zero otherwise.
char *output_windows::region_at(std::uint64_t number, std::uint64_t from) {
  if (const auto found = regions_.find(number); found != regions_.end())
    return found->second.base;
  const std::uint64_t start = number * region_size;
  const std::uint64_t end = start + region_size;
  if (!file_size_known_) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
      return nullptr;
    file_size_ = static_cast<std::uint64_t>(st.st_size);
    file_size_known_ = true;
  }
  // Grown before mapping, because touching pages past the end of the file raises SIGBUS.
  if (file_size_ < end) {
    if (::ftruncate(fd_, static_cast<off_t>(end)) != 0)
      return nullptr;
    file_size_ = end;
    grown_ = true;
  }
  void *base = ::mmap(nullptr, region_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                      static_cast<off_t>(start));
  if (base == MAP_FAILED)
    return nullptr;
  regions_[number] = {static_cast<char *>(base), end - std::max(start, from)};
  return static_cast<char *>(base);
}

output_windows::release output_windows::stored(std::uint64_t at, std::uint64_t n,
                                               std::uint64_t from) {
  const std::uint64_t number = at / window_size;
  const auto part = windows_.try_emplace(number, 0).first;
  // Zero means just inserted, since a window is erased when its count reaches zero.
  if (part->second == 0) {
    const std::uint64_t start = number * window_size;
    part->second = start + window_size - std::max(start, from);
  }
  part->second -= n;
  const auto in = regions_.find(at / region_size);
  in->second.awaited -= n;
  if (in->second.awaited == 0) {
    const release whole{in->second.base, region_size, true};
    regions_.erase(in);
    windows_.erase(part);
    return whole;
  }
  if (part->second != 0)
    return {};
  windows_.erase(part);
  return {in->second.base + number * window_size % region_size, window_size, false};
}

bool output_windows::write(std::span<const char> bytes, std::uint64_t at, std::uint64_t from) {
  while (!bytes.empty()) {
    const auto inside = static_cast<std::size_t>(at % window_size);
    // Stays within one window, so stored() has one window and one region to count.
    const std::size_t n = std::min<std::size_t>(bytes.size(), window_size - inside);
    char *base = nullptr;
    {
      const std::lock_guard lock(mutex_);
      base = failed_ ? nullptr : region_at(at / region_size, from);
      if (base == nullptr) {
        failed_ = true;
        return false;
      }
    }
    char *to = base + at % region_size;
    if (!make_pages(to, to + n)) {
      const std::lock_guard lock(mutex_);
      failed_ = true;
      return false;
    }
    // Needs no lock: these n bytes are still awaited, so no other write unmaps the region.
    std::memcpy(to, bytes.data(), n);
    release done;
    {
      const std::lock_guard lock(mutex_);
      done = stored(at, n, from);
      // Under the lock, so that the region is not unmapped meanwhile and its addresses given to
      // another mapping, whose pages this would drop.
      if (!done.whole_region && done.begin != nullptr)
        ::madvise(done.begin, done.length, MADV_DONTNEED);
    }
    if (done.whole_region)
      ::munmap(done.begin, done.length);
    bytes = bytes.subspan(n);
    at += n;
  }
  return true;
}

// No write may be running, as its region would be unmapped under it. Returns 0 or an errno value.
int output_windows::finish(std::uint64_t end) {
  const std::lock_guard lock(mutex_);
  for (const auto &[number, r] : regions_)
    ::munmap(r.base, region_size);
  regions_.clear();
  windows_.clear();
  file_size_known_ = false;
  if (!grown_)
    return 0;
  grown_ = false;
  return ::ftruncate(fd_, static_cast<off_t>(end)) == 0 ? 0 : errno;
}

} // namespace icv
