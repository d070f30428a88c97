// Writes at places in an output file of the converter's own through shared mappings of it, for
// the threads that write their pieces at once. write() and pwrite() on one file take turns on
// the file's lock, and on tmpfs the copy made under it costs about what converting the bytes
// does; stores into a shared mapping fill the page cache from every thread at once.
//
// The file is mapped a large region at a time as writes reach it, grown to the region's end
// first (a store past the end of a file raises SIGBUS). Within a region, the pages of each
// window are unmapped (MADV_DONTNEED) once every byte of it past the start of the writes is
// written, so that the mapped pages, which count in the resident set, stay a few windows, and
// the unmappings, each of which interrupts every thread of the process, stay rare. A region is
// unmapped once all of it is written; finish() unmaps the rest and cuts the file to the end of
// what was written.
//
// The pages of each stretch are made (MADV_POPULATE_WRITE) before the bytes are stored, so that
// a file system that has no room for them fails the call instead of raising SIGBUS at a store;
// write() then returns false, and the caller writes the bytes as before, which reports the error
// (ENOSPC). After one such failure, or a region that cannot be mapped, every later write()
// returns false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>

namespace icv {

class output_windows {
public:
  // Whether the file's writes go better through windows: on tmpfs, whose stores into a mapping
  // fill the page cache on every thread at once. On a disk's file system (ext4) the first store
  // into each page reserves its blocks, which costs the threads more than the lock they spare.
  static bool suit(int fd);

  // The stretch of the file mapped at once: large, so that mapping and unmapping, which hold up
  // every thread's page faults while they run, are rare.
  static constexpr std::uint64_t region_size = 256 * 1024 * 1024;
  // The stretch whose pages are unmapped at once when all of it is written: a few pieces'
  // output, so that the two or three windows being filled at once keep the resident set small.
  static constexpr std::uint64_t window_size = 4 * 1024 * 1024;

  explicit output_windows(int fd) : fd_(fd) {}
  output_windows(const output_windows &) = delete;
  output_windows &operator=(const output_windows &) = delete;
  ~output_windows();

  // Stores bytes at file offset at, where the writes since the last finish() began at from or
  // later. Several threads may call it at once. Returns false when the bytes must be written by
  // other means (some of them may be stored already).
  [[nodiscard]] bool write(std::span<const char> bytes, std::uint64_t at, std::uint64_t from);
  // Unmaps every window and, where windows grew the file, cuts it to end; called while no
  // write() is under way. Returns 0 or the errno of the failure.
  [[nodiscard]] int finish(std::uint64_t end);

private:
  struct region {
    char *base = nullptr;
    std::uint64_t awaited = 0; // bytes of it still to be written
  };
  // What a store completed: a window whose pages are given back, or a whole region to unmap.
  struct release {
    char *begin = nullptr;
    std::uint64_t length = 0;
    bool whole_region = false;
  };

  // The base of the region of the given number, mapped (and the file grown) if it is not; null
  // when that fails. Called with the mutex held.
  char *region_at(std::uint64_t number, std::uint64_t from);
  // Marks the n bytes at at (within one window) stored. Called with the mutex held.
  release stored(std::uint64_t at, std::uint64_t n, std::uint64_t from);

  const int fd_;
  std::mutex mutex_;
  std::map<std::uint64_t, region> regions_;
  std::map<std::uint64_t, std::uint64_t> windows_; // bytes still to be written, by number
  std::uint64_t file_size_ = 0;
  bool file_size_known_ = false; // read at the first window after a finish()
  bool grown_ = false;           // the file was made longer than what was written
  bool failed_ = false;
};

} // namespace icv
