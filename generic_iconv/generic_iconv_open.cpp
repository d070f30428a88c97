// The engine's open and close. The exported _generic_iconv_open, which says where the
// transliteration library is, is compiled on its own: the installed module's looks beside the
// module (generic_iconv_open_beside.cpp), others name a fixed path
// (generic_iconv_open_default.cpp).
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "generic_iconv/icv_assert.h"

int generic_iconv_open_with_translit(generic_state *st, const char *translit_path) {
  ICV_ASSERT_TEXT(st != nullptr && st->from_enc_udata == nullptr && st->to_enc_udata == nullptr,
                  "st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL");
  ICV_ASSERT(!st->from_wchar || !st->to_wchar);
  ICV_ASSERT_TEXT(st->from_wchar ? (nullptr != st->from_enc->read_wchar) : 1,
                  "st->from_wchar? (NULL != st->from_enc->read_wchar): 1");
  ICV_ASSERT_TEXT(st->to_wchar ? (nullptr != st->to_enc->output_wchar) : 1,
                  "st->to_wchar? (NULL != st->to_enc->output_wchar): 1");

  bool ok = true;
  if (st->from_enc->init_udata != nullptr)
    ok = st->from_enc->init_udata(&st->from_enc_udata) > 0;
  if (ok && st->to_enc->init_udata != nullptr)
    ok = st->to_enc->init_udata(&st->to_enc_udata) > 0;

  // Loading the library must not change the errno a failing initialiser set.
  const int saved_errno = errno;
  st->translit_handle = translit_path != nullptr ? dlopen(translit_path, RTLD_LAZY) : nullptr;
  if (st->translit_handle != nullptr) {
    void *const symbol = dlsym(st->translit_handle, "transliterate");
    transliterate_fn_t fn = nullptr;
    static_assert(sizeof fn == sizeof symbol);
    std::memcpy(&fn, &symbol, sizeof fn);
    st->transliterate_fn = fn;
  }
  errno = saved_errno;
  return ok ? 1 : 0;
}

void _generic_iconv_close(generic_state *st) {
  if (st->from_enc_udata != nullptr) {
    std::free(st->from_enc_udata);
    st->from_enc_udata = nullptr;
  }
  if (st->to_enc_udata != nullptr) {
    std::free(st->to_enc_udata);
    st->to_enc_udata = nullptr;
  }
  if (st->translit_handle != nullptr)
    dlclose(st->translit_handle);
}
