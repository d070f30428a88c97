// The engine's open and close: private data, failure of an initialiser, and loading the
// transliteration library (the real stand-in, a library without the function, an absent path).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "tests/engine/test_descriptors.h"

using namespace engine_test;

// CJKV_TRANSLIT_PATH: the stand-in library in the build tree ($<TARGET_FILE:cjkv_translit>).
// NO_TRANSLIT_FIXTURE_PATH: a library without "transliterate".

namespace {

struct fresh {
  generic_state st{};
  fresh(const encoding_desc *from, const encoding_desc *to) {
    st.from_enc = from;
    st.to_enc = to;
  }
};

// Whether a library is loaded in the process (RTLD_NOLOAD does not load it).
bool loaded(const char *path) {
  void *h = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (h == nullptr)
    return false;
  dlclose(h);
  return true;
}

} // namespace

TEST(open, initialises_private_data_source_first) {
  fresh f(&hooked_src, &hooked_dst);
  hook_log.clear();
  EXPECT_EQ(generic_iconv_open_with_translit(&f.st, nullptr), 1);
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.init", "dst.init"}));
  ASSERT_NE(f.st.from_enc_udata, nullptr);
  ASSERT_NE(f.st.to_enc_udata, nullptr);
  EXPECT_EQ(f.st.translit_handle, nullptr);
  EXPECT_EQ(f.st.transliterate_fn, nullptr);
  _generic_iconv_close(&f.st);
  EXPECT_EQ(f.st.from_enc_udata, nullptr);
  EXPECT_EQ(f.st.to_enc_udata, nullptr);
}

TEST(open, descriptors_without_init_udata) {
  fresh f(&byte_src, &ascii_dst);
  EXPECT_EQ(generic_iconv_open_with_translit(&f.st, nullptr), 1);
  EXPECT_EQ(f.st.from_enc_udata, nullptr);
  EXPECT_EQ(f.st.to_enc_udata, nullptr);
  _generic_iconv_close(&f.st);
}

TEST(open, a_failing_source_initialiser_skips_the_target_and_keeps_errno) {
  fresh f(&hooked_src, &hooked_dst);
  hook_log.clear();
  fail_src_init = true;
  errno = 0;
  const int ok = generic_iconv_open_with_translit(&f.st, CJKV_TRANSLIT_PATH);
  const int err = errno;
  fail_src_init = false;
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(err, ENOMEM);
  EXPECT_EQ(hook_log, (std::vector<std::string>{"src.init"}));
  // The library is loaded whatever the outcome; the close releases everything.
  EXPECT_NE(f.st.translit_handle, nullptr);
  _generic_iconv_close(&f.st);
}

TEST(open, a_failing_target_initialiser) {
  fresh f(&hooked_src, &hooked_dst);
  fail_dst_init = true;
  errno = 0;
  const int ok = generic_iconv_open_with_translit(&f.st, "/nonexistent/cjkv_translit.so.1");
  const int err = errno;
  fail_dst_init = false;
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(err, ENOMEM); // not clobbered by the failed dlopen
  EXPECT_NE(f.st.from_enc_udata, nullptr);
  _generic_iconv_close(&f.st);
  EXPECT_EQ(f.st.from_enc_udata, nullptr);
}

TEST(open, loads_the_transliteration_library) {
  fresh f(&byte_src, &ascii_dst);
  ASSERT_EQ(generic_iconv_open_with_translit(&f.st, CJKV_TRANSLIT_PATH), 1);
  ASSERT_NE(f.st.translit_handle, nullptr);
  ASSERT_NE(f.st.transliterate_fn, nullptr);
  EXPECT_TRUE(loaded(CJKV_TRANSLIT_PATH));
  // The real library through the non-identical policy: byte_src 0x80 U+FF21, 0x81 U+3002,
  // 0x82 U+2026, 0x86 U+3000, 0x83 U+4E00 (no approximation).
  f.st.flags = CONV_TRANSLIT_NON_ID;
  const call_result r = convert(&f.st, "<\x80\x81\x82\x86\x83>");
  EXPECT_EQ(r.ret, 5u);
  EXPECT_EQ(r.out, "<A.... ?>");
  _generic_iconv_close(&f.st);
  EXPECT_FALSE(loaded(CJKV_TRANSLIT_PATH));
}

TEST(open, the_stand_in_library_follows_the_call_contract) {
  void *h = dlopen(CJKV_TRANSLIT_PATH, RTLD_LAZY);
  ASSERT_NE(h, nullptr) << dlerror();
  auto fn = reinterpret_cast<transliterate_fn_t>(dlsym(h, "transliterate"));
  ASSERT_NE(fn, nullptr);
  auto tr = [&](std::initializer_list<uint32_t> in, std::u32string *out) {
    uint32_t buf[11];
    uint32_t len = 0;
    const uint32_t *p = in.begin();
    if (fn(buf, &len, p, in.size() * 4) == 0)
      return false;
    out->assign(buf, buf + len / 4);
    return true;
  };
  std::u32string out;
  EXPECT_TRUE(tr({0xFF01}, &out));
  EXPECT_EQ(out, U"!");
  EXPECT_TRUE(tr({0xFF5E}, &out));
  EXPECT_EQ(out, U"~");
  EXPECT_TRUE(tr({0x3000}, &out));
  EXPECT_EQ(out, U" ");
  EXPECT_TRUE(tr({0x300A}, &out));
  EXPECT_EQ(out, U"<<");
  EXPECT_TRUE(tr({0x2026}, &out));
  EXPECT_EQ(out, U"...");
  EXPECT_TRUE(tr({0x3010, 0xFF21, 0x3011}, &out));
  EXPECT_EQ(out, U"[A]");
  EXPECT_FALSE(tr({0x4E00}, &out));
  EXPECT_FALSE(tr({0xFF00}, &out));
  EXPECT_FALSE(tr({0x41}, &out));
  // Never more than 11 characters: four ellipses (12) fail.
  EXPECT_TRUE(tr({0x2026, 0x2026, 0x2026, 0x3002, 0x3002}, &out));
  EXPECT_FALSE(tr({0x2026, 0x2026, 0x2026, 0x2026}, &out));
  dlclose(h);
}

TEST(open, a_library_without_the_function) {
  fresh f(&byte_src, &ascii_dst);
  ASSERT_EQ(generic_iconv_open_with_translit(&f.st, NO_TRANSLIT_FIXTURE_PATH), 1);
  EXPECT_NE(f.st.translit_handle, nullptr);
  EXPECT_EQ(f.st.transliterate_fn, nullptr);
  f.st.flags = CONV_TRANSLIT_NON_ID;
  EXPECT_EQ(convert(&f.st, "\x80").out, "?");
  EXPECT_TRUE(loaded(NO_TRANSLIT_FIXTURE_PATH)); // stays loaded until the close
  _generic_iconv_close(&f.st);
  EXPECT_FALSE(loaded(NO_TRANSLIT_FIXTURE_PATH));
}

TEST(open, an_absent_library_never_fails_the_open) {
  fresh f(&byte_src, &ascii_dst);
  ASSERT_EQ(generic_iconv_open_with_translit(&f.st, "/nonexistent/cjkv_translit.so.1"), 1);
  EXPECT_EQ(f.st.translit_handle, nullptr);
  EXPECT_EQ(f.st.transliterate_fn, nullptr);
  f.st.flags = CONV_TRANSLIT_NON_ID;
  const call_result r = convert(&f.st, "a\x80");
  EXPECT_EQ(r.ret, 1u);
  EXPECT_EQ(r.out, "a?");
  _generic_iconv_close(&f.st);
}

TEST(open, the_exported_open_uses_its_compiled_path) {
  // engine_tests links the variant of _generic_iconv_open made by icv_add_generic_open with the
  // build-tree path of the stand-in library.
  fresh f(&hooked_src, &hooked_dst);
  ASSERT_EQ(_generic_iconv_open(&f.st), 1);
  EXPECT_NE(f.st.translit_handle, nullptr);
  EXPECT_NE(f.st.transliterate_fn, nullptr);
  EXPECT_NE(f.st.to_enc_udata, nullptr);
  _generic_iconv_close(&f.st);
  EXPECT_EQ(f.st.to_enc_udata, nullptr);
}

TEST(open, each_state_loads_the_library_for_itself) {
  fresh a(&byte_src, &ascii_dst), b(&byte_src, &ascii_dst);
  ASSERT_EQ(generic_iconv_open_with_translit(&a.st, CJKV_TRANSLIT_PATH), 1);
  ASSERT_EQ(generic_iconv_open_with_translit(&b.st, CJKV_TRANSLIT_PATH), 1);
  EXPECT_EQ(a.st.transliterate_fn, b.st.transliterate_fn); // one copy in the process
  _generic_iconv_close(&a.st);
  EXPECT_TRUE(loaded(CJKV_TRANSLIT_PATH));
  _generic_iconv_close(&b.st);
  EXPECT_FALSE(loaded(CJKV_TRANSLIT_PATH));
}
