#include "bench/peers.h"

#include <iconv.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

constexpr size_t call_failed = static_cast<size_t>(-1);

[[noreturn]] void fail(const std::string &who, const std::string &what) {
  throw std::runtime_error(who + ": " + what);
}

// Drives an iconv-shaped call over the input in windows, as a host that reads its input in blocks
// does: a call that stops at an incomplete character at the window's end (EINVAL) leaves it for
// the next window, which starts at the first unconsumed byte. tolerate_eilseq accepts the EILSEQ
// that a skipping converter reports after it went past illegal input.
template <typename Call>
size_t drive(const std::string &who, Call call, std::string_view in, std::span<char> out,
             size_t window, bool tolerate_eilseq) {
  const char *next = in.data();
  size_t left = in.size();
  char *put = out.data();
  size_t room = out.size();
  while (left > 0) {
    const size_t offered = window == 0 ? left : std::min(window, left);
    size_t inleft = offered;
    errno = 0;
    const size_t result = call(&next, &inleft, &put, &room);
    const size_t consumed = offered - inleft;
    left -= consumed;
    if (result != call_failed)
      continue;
    const int error = errno;
    const bool more_input = left > inleft;
    if (error == EINVAL && more_input && consumed > 0)
      continue;
    if (error == EILSEQ && tolerate_eilseq && (consumed > 0 || inleft == 0))
      continue;
    fail(who, std::string("conversion failed at input byte ") + std::to_string(in.size() - left) +
                  ": " + std::strerror(error));
  }
  return out.size() - room;
}

class module_handle final : public converter {
public:
  module_handle(const icv_host::entry_points &entry, int flags) : entry_(entry) {
    cd_ = entry_.open_attr(flags, nullptr);
    if (cd_ == reinterpret_cast<void *>(static_cast<intptr_t>(-1)))
      fail("module", std::string("open failed: ") + std::strerror(errno));
  }
  module_handle(const module_handle &) = delete;
  module_handle &operator=(const module_handle &) = delete;
  ~module_handle() override { entry_.close(cd_); }

  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    if (entry_.iconv(cd_, nullptr, nullptr, nullptr, nullptr) == call_failed)
      fail("module", "reset failed");
    auto call = [this](const char **next, size_t *inleft, char **put, size_t *room) {
      return entry_.iconv(cd_, next, inleft, put, room);
    };
    size_t written = drive("module", call, in, out, window, false);
    // The closing reset writes out whatever the handle still holds.
    char *put = out.data() + written;
    size_t room = out.size() - written;
    if (entry_.iconv(cd_, nullptr, nullptr, &put, &room) == call_failed)
      fail("module", "closing reset failed");
    return out.size() - room;
  }

private:
  const icv_host::entry_points &entry_;
  void *cd_ = nullptr;
};

class glibc_handle final : public converter {
public:
  glibc_handle(const std::string &to, const std::string &from)
      : cd_(iconv_open(to.c_str(), from.c_str())),
        ignore_(to.find("//IGNORE") != std::string::npos) {
    if (cd_ == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1)))
      fail("glibc", "iconv_open(\"" + to + "\", \"" + from + "\") failed: " + std::strerror(errno));
  }
  glibc_handle(const glibc_handle &) = delete;
  glibc_handle &operator=(const glibc_handle &) = delete;
  ~glibc_handle() override { iconv_close(cd_); }

  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    auto call = [this](const char **next, size_t *inleft, char **put, size_t *room) {
      // glibc's iconv takes the input pointer as char ** but does not write through it.
      return iconv(cd_, const_cast<char **>(next), inleft, put, room);
    };
    size_t written = drive("glibc", call, in, out, window, ignore_);
    char *put = out.data() + written;
    size_t room = out.size() - written;
    if (iconv(cd_, nullptr, nullptr, &put, &room) == call_failed)
      fail("glibc", "closing reset failed");
    return out.size() - room;
  }

private:
  iconv_t cd_;
  bool ignore_;
};

class icu_handle final : public converter {
public:
  icu_handle() {
    UErrorCode status = U_ZERO_ERROR;
    from_ = ucnv_open("GB18030", &status);
    to_ = ucnv_open("UTF-8", &status);
    if (U_FAILURE(status))
      fail("ICU", std::string("ucnv_open failed: ") + u_errorName(status));
    // Stop at illegal input instead of substituting, as the other converters do without flags.
    ucnv_setToUCallBack(from_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
      fail("ICU", std::string("ucnv_setToUCallBack failed: ") + u_errorName(status));
  }
  icu_handle(const icu_handle &) = delete;
  icu_handle &operator=(const icu_handle &) = delete;
  ~icu_handle() override {
    ucnv_close(to_);
    ucnv_close(from_);
  }

  // Each window is converted into UTF-16 as a whole and then into UTF-8: measured here, that is
  // faster than ucnv_convertEx with any pivot size, and a GB18030 byte never yields more than one
  // UTF-16 unit, so the intermediate buffer of one window's size always suffices.
  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    ucnv_reset(from_);
    ucnv_reset(to_);
    const size_t step = window == 0 ? in.size() : window;
    if (utf16_.size() < step)
      utf16_.resize(step);
    const char *next = in.data();
    const char *const end = in.data() + in.size();
    char *put = out.data();
    do {
      const char *limit = next + std::min(step, size_t(end - next));
      const bool flush = limit == end;
      UChar *units = utf16_.data();
      UErrorCode status = U_ZERO_ERROR;
      ucnv_toUnicode(from_, &units, utf16_.data() + utf16_.size(), &next, limit, nullptr, flush,
                     &status);
      const UChar *from = utf16_.data();
      ucnv_fromUnicode(to_, &put, out.data() + out.size(), &from, units, nullptr, flush, &status);
      if (U_FAILURE(status))
        fail("ICU", std::string("conversion failed at input byte ") +
                        std::to_string(next - in.data()) + ": " + u_errorName(status));
    } while (next != end);
    return size_t(put - out.data());
  }

private:
  UConverter *from_ = nullptr;
  UConverter *to_ = nullptr;
  std::vector<UChar> utf16_;
};

} // namespace

std::unique_ptr<converter> module_converter(const icv_host::module &m, int flags) {
  return module_converter(m.entry(), flags);
}

std::unique_ptr<converter> module_converter(const icv_host::entry_points &entry, int flags) {
  return std::make_unique<module_handle>(entry, flags);
}

std::unique_ptr<converter> glibc_converter(const std::string &to, const std::string &from) {
  return std::make_unique<glibc_handle>(to, from);
}

std::unique_ptr<converter> icu_converter() {
  return std::make_unique<icu_handle>();
}

} // namespace bench
