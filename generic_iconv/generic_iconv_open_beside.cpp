// The exported engine open of an installed module: the transliteration library is looked for in
// the module's own directory, as the dynamic loader's $ORIGIN is, so that a tree installed under
// any prefix, a package and a moved tree all find the library that was installed beside the
// module. Where there is none, the library's place on the system, the compile definition
// ICV_TRANSLIT_FALLBACK_PATH, is used. Compiled on its own (icv_add_generic_open_beside_module in
// cmake/icv_module.cmake).
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"

#ifndef ICV_TRANSLIT_FALLBACK_PATH
#error "ICV_TRANSLIT_FALLBACK_PATH must name the transliteration library's place on the system"
#endif

namespace {

constexpr char library_name[] = "cjkv_translit.so.1";

// An object of this shared object, whose address tells the dynamic loader which file it is in.
const char anchor = 0;

// Writes "<directory of this shared object>/cjkv_translit.so.1" into path; false when the
// loader does not know the file or the path does not fit.
bool path_beside_module(char (&path)[PATH_MAX]) {
  Dl_info info{};
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr)
    return false;
  const char *const slash = std::strrchr(info.dli_fname, '/');
  // A file name without a directory was found in the working directory.
  const size_t dir_len = slash == nullptr ? 1 : static_cast<size_t>(slash - info.dli_fname);
  const char *const dir = slash == nullptr ? "." : info.dli_fname;
  if (dir_len + 1 + sizeof library_name > sizeof path)
    return false;
  std::memcpy(path, dir, dir_len);
  path[dir_len] = '/';
  std::memcpy(path + dir_len + 1, library_name, sizeof library_name);
  return true;
}

} // namespace

int _generic_iconv_open(generic_state *st) {
  // Looking for the library must not change errno, which reports a failing open.
  const int saved_errno = errno;
  char beside[PATH_MAX];
  const bool found_beside = path_beside_module(beside) && access(beside, F_OK) == 0;
  errno = saved_errno;
  return generic_iconv_open_with_translit(st, found_beside ? beside : ICV_TRANSLIT_FALLBACK_PATH);
}
