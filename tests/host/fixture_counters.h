// Access to the counters of the stand-in module, through a reference of the test's own to the
// loaded file, so that a test sees what the host layer called.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

class fixture_counters {
public:
  explicit fixture_counters(const char *path) : dl_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (dl_ == nullptr)
      throw std::runtime_error(std::string("cannot load the stand-in module: ") + dlerror());
  }
  fixture_counters(const fixture_counters &) = delete;
  fixture_counters &operator=(const fixture_counters &) = delete;
  ~fixture_counters() { dlclose(dl_); }

  int opens() const { return call<int (*)()>("fixture_opens")(); }
  int closes() const { return call<int (*)()>("fixture_closes")(); }
  int double_closes() const { return call<int (*)()>("fixture_double_closes")(); }
  int resets() const { return call<int (*)()>("fixture_resets")(); }
  void fail_next_open(int error) const { call<void (*)(int)>("fixture_fail_next_open")(error); }

private:
  template <typename Fn> Fn call(const char *name) const {
    void *address = dlsym(dl_, name);
    if (address == nullptr)
      throw std::runtime_error(std::string("the stand-in module lacks ") + name);
    return reinterpret_cast<Fn>(address);
  }
  void *dl_;
};
