/*
 * Loads conversion modules as shared objects and wraps their C entry points in owning types. A
 * module owns the dlopen reference and the table of resolved functions; a handle owns one open
 * conversion and calls through a pointer to that table. The table lives inside the module object,
 * so a module must be neither moved nor destroyed while a handle opened from it exists. Failures
 * to load become load_error, failures to open become std::system_error, and conversion failures
 * are returned as a call_result carrying errno.
 */
#include "host/icv_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace icv_host {

namespace {

// The loader's message for the last failed call, or a fixed text when it has none.
std::string loader_message() {
  const char *message = dlerror();
  return message != nullptr ? message : "no message from the dynamic loader";
}

// Resolves one entry point by name into the function pointer *fn.
template <typename Fn>
void resolve(void *dl, const std::filesystem::path &path, const char *name, Fn *fn) {
  dlerror(); // a null address is only an error when the loader says so
  void *address = dlsym(dl, name);
  if (address == nullptr) {
    // The message is copied before dlclose, which may replace the loader's text. Closing here also
    // releases the object for load_file, which has not yet built a module to own it.
    std::string message = loader_message();
    dlclose(dl);
    throw load_error("module " + path.string() + " has no entry point " + name + ": " + message);
  }
  *fn = reinterpret_cast<Fn>(address);
}

} // namespace

module module::load(const std::filesystem::path &dir, const std::string &from,
                    const std::string &to) {
  return load_file(dir / (from + "%" + to + ".so"));
}

module module::load_file(const std::filesystem::path &path) {
  // A name without a directory part would make dlopen search the library path; the host loads
  // the file it was given.
  const std::filesystem::path file = path.has_parent_path() ? path : "." / path;
  // RTLD_NOW makes unresolved symbols fail here rather than during a conversion. RTLD_LOCAL keeps
  // the module's symbols out of the lookups of objects loaded later, as every module defines the
  // same entry-point names.
  void *dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr)
    throw load_error("cannot load module " + file.string() + ": " + loader_message());
  entry_points entry{};
  resolve(dl, file, "_icv_open", &entry.open);
  resolve(dl, file, "_icv_open_attr", &entry.open_attr);
  resolve(dl, file, "_icv_iconv", &entry.iconv);
  resolve(dl, file, "_icv_close", &entry.close);
  resolve(dl, file, "_icv_iconvstr", &entry.iconvstr);
  resolve(dl, file, "_icv_iconvctl", &entry.iconvctl);
  return module(dl, entry, file);
}

module::module(void *dl, entry_points entry, std::filesystem::path path) :dl_(dl), entry_(entry),
    path_(std::move(path)) {}

// The null left in other.dl_ tells its destructor that there is nothing to unload.
module::module(module &&other) noexcept :dl_(std::exchange(other.dl_, nullptr)),
    entry_(std::exchange(other.entry_, {})), path_(std::move(other.path_)) {}

module &module::operator=(module &&other) noexcept {
  if (this != &other) {
    if (dl_ != nullptr)
      dlclose(dl_);
    dl_ = std::exchange(other.dl_, nullptr);
    entry_ = std::exchange(other.entry_, {});
    path_ = std::move(other.path_);
  }
  return *this;
}

module::~module() {
  if (dl_ != nullptr)
    dlclose(dl_);
}

const encoding_desc *module::descriptor(const char *name) const {
  // The descriptor lies in the module's own memory, so the pointer is valid only while the module
  // stays loaded.
  return static_cast<const encoding_desc *>(dlsym(dl_, name));
}

namespace {

// The handle value (all bits set) with which the open entry points report failure.
void *const invalid_handle = reinterpret_cast<void *>(static_cast<intptr_t>(-1));

// Throwing from the constructor's initialiser means that no handle object comes to exist, so the
// destructor never passes the invalid value to close.
void *checked_open(void *cd, const module &m) {
  if (cd == invalid_handle)
    throw std::system_error(errno, std::generic_category(),
                            "cannot open a conversion handle of " + m.path().string());
  return cd;
}

// A successful call may leave an old errno behind, so it is read only on failure. The entry point
// has to be called directly in the argument, with nothing in between that could change errno.
call_result result_of(size_t value) {
  return {value, value == static_cast<size_t>(-1) ? errno : 0};
}

} // namespace

handle::handle(const module &m) : entry_(&m.entry()), cd_(checked_open(m.entry().open(), m)) {}

handle::handle(const module &m, int flags)
    : entry_(&m.entry()), cd_(checked_open(m.entry().open_attr(flags, nullptr), m)) {}

handle::handle(handle &&other) noexcept
    : entry_(other.entry_), cd_(std::exchange(other.cd_, nullptr)) {}

handle &handle::operator=(handle &&other) noexcept {
  if (this != &other) {
    // The old conversion is closed before entry_ is replaced, because the two handles may belong
    // to different modules and each must be closed by its own.
    if (cd_ != nullptr)
      entry_->close(cd_);
    entry_ = other.entry_;
    cd_ = std::exchange(other.cd_, nullptr);
  }
  return *this;
}

handle::~handle() {
  if (cd_ != nullptr)
    entry_->close(cd_);
}

call_result handle::convert(const char **in, size_t *inleft, char **out, size_t *outleft) {
  return result_of(entry_->iconv(cd_, in, inleft, out, outleft));
}

call_result handle::reset(char **out, size_t *outleft) {
  // As with iconv(3), null input pointers request a reset; the output buffer receives whatever is
  // needed to return to the initial state.
  return result_of(entry_->iconv(cd_, nullptr, nullptr, out, outleft));
}

call_result handle::reset() {
  return result_of(entry_->iconv(cd_, nullptr, nullptr, nullptr, nullptr));
}

int handle::control(int request, int32_t *arg, int *error) {
  const int result = entry_->iconvctl(cd_, request, arg);
  // Success stores 0, so a caller can test *error without looking at the result.
  if (error != nullptr)
    *error = result == -1 ? errno : 0;
  return result;
}

call_result convert_string(const module &m, const char *in, size_t *inlen, char *out,
                           size_t *outlen, int flags) {
  return result_of(m.entry().iconvstr(in, inlen, out, outlen, flags));
}

std::vector<std::pair<std::string, std::string>>
list_conversions(const std::filesystem::path &dir) {
  std::error_code error;
  // The error_code overload avoids filesystem_error, so that an unreadable directory is reported
  // as load_error.
  std::filesystem::directory_iterator it(dir, error);
  if (error)
    throw load_error("cannot read module directory " + dir.string() + ": " + error.message());
  std::vector<std::pair<std::string, std::string>> conversions;
  for (const auto &entry : it) {
    if (!entry.is_regular_file(error))
      continue;
    // "FROM%TO.so" with one '%' and both names non-empty; anything else is not a module.
    const std::string name = entry.path().filename().string();
    constexpr std::string_view suffix = ".so";
    if (name.size() <= suffix.size() || !name.ends_with(suffix))
      continue;
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const size_t percent = stem.find('%');
    if (percent == std::string::npos || percent == 0 || percent + 1 == stem.size() ||
        stem.find('%', percent + 1) != std::string::npos)
      continue;
    // "GBK%UTF-8.so" gives the pair GBK and UTF-8, while "%UTF-8.so", "GBK%.so" and "A%B%C.so"
    // were skipped above.
    conversions.emplace_back(stem.substr(0, percent), stem.substr(percent + 1));
  }
  // Directory iteration has no defined order; the pairs are sorted by source name, then by target
  // name.
  std::sort(conversions.begin(), conversions.end());
  return conversions;
}

} // namespace icv_host
