// The host layer: stands in for an iconv framework. It finds the module file "FROM%TO.so" in a
// module directory, loads it with dlopen, resolves the entry points by name with dlsym, and
// offers a handle type that owns an open handle. It knows only file names, entry-point names,
// the public headers' behaviour flags and control requests, and the names of the descriptors
// that a module may export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "icv/engine.h"
#include "icv/entry_points.h"

namespace icv_host {

// Raised when a module cannot be found or loaded, or lacks an entry point. what() names the
// failing file or symbol and carries the dynamic loader's message.
class load_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The entry points of a loaded module, resolved by name.
struct entry_points {
  void *(*open)();
  void *(*open_attr)(int flags, void *reserved);
  size_t (*iconv)(void *cd, const char **inbuf, size_t *inbytesleft, char **outbuf,
                  size_t *outbytesleft);
  void (*close)(void *cd);
  size_t (*iconvstr)(const char *inarray, size_t *inlen, char *outarray, size_t *outlen, int flags);
  int (*iconvctl)(void *cd, int request, void *arg);
};

// A loaded module. Movable, not copyable; unloads the shared object when destroyed.
class module {
public:
  // Loads "<dir>/<from>%<to>.so". Throws load_error.
  static module load(const std::filesystem::path &dir, const std::string &from,
                     const std::string &to);
  // Loads the shared object at path. Throws load_error.
  static module load_file(const std::filesystem::path &path);

  module(module &&other) noexcept;
  module &operator=(module &&other) noexcept;
  module(const module &) = delete;
  module &operator=(const module &) = delete;
  ~module();

  const entry_points &entry() const { return entry_; }
  // The encoding descriptor that the module exports under the name, or null when it exports
  // none so named.
  const encoding_desc *descriptor(const char *name) const;
  const std::filesystem::path &path() const { return path_; }

private:
  module(void *dl, entry_points entry, std::filesystem::path path);
  void *dl_ = nullptr;
  entry_points entry_{};
  std::filesystem::path path_;
};

// The result of a conversion or reset call: the entry point's return value and errno after it.
struct call_result {
  size_t value;
  int error; // 0 when value is not (size_t)-1
  bool failed() const { return value == static_cast<size_t>(-1); }
};

// An open conversion handle. Owns it and closes it exactly once. The module must outlive it.
class handle {
public:
  // Opens with _icv_open (flags 0) or _icv_open_attr (flags given). Throws std::system_error
  // with the open's errno when the module returns -1.
  explicit handle(const module &m);
  handle(const module &m, int flags);
  handle(handle &&other) noexcept;
  handle &operator=(handle &&other) noexcept;
  handle(const handle &) = delete;
  handle &operator=(const handle &) = delete;
  ~handle();

  // One conversion call: advances *in and *out and lowers the counts as _icv_iconv does.
  call_result convert(const char **in, size_t *inleft, char **out, size_t *outleft);
  // A reset call with an output buffer (writes out what the handle holds) ...
  call_result reset(char **out, size_t *outleft);
  // ... or without one.
  call_result reset();
  // A control request; returns the entry point's result, errno in *error when it fails.
  int control(int request, int32_t *arg, int *error = nullptr);

  void *raw() const { return cd_; }

private:
  const entry_points *entry_ = nullptr;
  void *cd_ = nullptr;
};

// One whole string through _icv_iconvstr: inlen and outlen are updated as the entry point does.
call_result convert_string(const module &m, const char *in, size_t *inlen, char *out,
                           size_t *outlen, int flags);

// The conversions that a module directory offers: every "FROM%TO.so" file, sorted. Throws
// load_error, naming the directory, when it cannot be read.
std::vector<std::pair<std::string, std::string>> list_conversions(const std::filesystem::path &dir);

} // namespace icv_host
