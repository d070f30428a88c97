// Memory that ends at a guard page: a buffer placed against it with at(n) has its n bytes before
// the page, so that a read or write past them (PROT_NONE) or a write past them (PROT_READ) faults.
// Header-only, without the test framework, for the tests and the fuzz targets alike.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace icv_support {

class guarded_area {
public:
  // At least `bytes` accessible bytes before a guard page of the given protection (PROT_NONE or
  // PROT_READ); a readable guard page holds guard_byte in each byte.
  guarded_area(size_t bytes, int guard_protection)
      : page_(static_cast<size_t>(::sysconf(_SC_PAGESIZE))),
        usable_((bytes + page_ - 1) / page_ * page_) {
    void *base = ::mmap(nullptr, usable_ + page_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
      std::abort();
    base_ = static_cast<unsigned char *>(base);
    std::memset(base_ + usable_, guard_byte, page_);
    if (::mprotect(base_ + usable_, page_, guard_protection) != 0)
      std::abort();
  }
  guarded_area(const guarded_area &) = delete;
  guarded_area &operator=(const guarded_area &) = delete;
  ~guarded_area() { ::munmap(base_, usable_ + page_); }

  static constexpr unsigned char guard_byte = 0xA5;

  // Where n bytes (at most usable()) begin that end at the guard page.
  [[nodiscard]] unsigned char *at(size_t n) const { return base_ + usable_ - n; }
  // n bytes copied to at(n).
  unsigned char *place(const void *bytes, size_t n) const {
    if (n != 0)
      std::memcpy(at(n), bytes, n);
    return at(n);
  }
  [[nodiscard]] size_t usable() const { return usable_; }
  [[nodiscard]] size_t page() const { return page_; }
  // Whether a readable guard page still holds guard_byte in every byte.
  [[nodiscard]] bool guard_intact() const {
    for (size_t i = 0; i < page_; ++i)
      if (base_[usable_ + i] != guard_byte)
        return false;
    return true;
  }

private:
  size_t page_;
  size_t usable_;
  unsigned char *base_;
};

} // namespace icv_support
