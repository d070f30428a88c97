#include "transliteration_library.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace icv {

namespace {

// The file names of the loaded objects; the main program, which has none, is left out.
std::vector<std::string> loaded_object_names() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string> *>(data)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

} // namespace

bool transliteration_library_loaded() {
  // Each object is looked up outside dl_iterate_phdr, which holds the loader's lock; RTLD_NOLOAD
  // only takes another reference to an object that is loaded already.
  for (const std::string &name : loaded_object_names()) {
    void *const object = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (object == nullptr)
      continue;
    const bool has_function = dlsym(object, "transliterate") != nullptr;
    dlclose(object);
    if (has_function)
      return true;
  }
  return false;
}

} // namespace icv
