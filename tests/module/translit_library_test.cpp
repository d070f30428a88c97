// The open's three cases of the transliteration library, each with a copy of the module built to
// look for the library at its own path: present, present without its function, absent. The open
// succeeds in all three, conversion works, and the close unloads what the open loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "generic_iconv/generic_iconv.h"
#include "tests/module/loaded_module.h"

using namespace icv_host;

namespace {

// One row of the test table: the module copy to load, the library path that copy looks up, and
// what an open should find there. A row with loads false has has_function false too, as no symbol
// can come from a library that did not load.
struct translit_case {
  const char *name;
  const char *module_path;
  const char *library_path;
  bool loads;
  bool has_function;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const translit_case &c, std::ostream *os) {
  *os << c.name;
}

const translit_case cases[] = {
    {"library_present", ICV_TEST_MODULE_TRANSLIT_PRESENT, ICV_TEST_TRANSLIT_PRESENT, true, true},
    {"library_without_its_function", ICV_TEST_MODULE_TRANSLIT_WITHOUT_FUNCTION,
     ICV_TEST_TRANSLIT_WITHOUT_FUNCTION, true, false},
    {"library_absent", ICV_TEST_MODULE_TRANSLIT_ABSENT, ICV_TEST_TRANSLIT_ABSENT, false, false},
};

// Whether the library is loaded in the process, without loading it.
bool loaded(const char *path) {
  // RTLD_NOLOAD yields a handle only if the library is already resident, but that handle still
  // counts as a reference. The dlclose below gives it back; without it the probe itself would keep
  // the library loaded and the later checks for unloading would fail.
  void *dl = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
  if (dl == nullptr)
    return false;
  dlclose(dl);
  return true;
}

// Views the raw handle as the module's own state, so the tests can read the library fields
// directly. The reference is good only while the handle is open.
const generic_state &state_of(const handle &h) {
  return *static_cast<const generic_state *>(h.raw());
}

class translit_library : public ::testing::TestWithParam<translit_case> {};

TEST_P(translit_library, open_succeeds_and_conversion_works) {
  const translit_case &c = GetParam();
  const module m = module::load_file(c.module_path);
  handle h(m);
  // 0xB0 0xA1 becomes the three bytes E5 95 8A, so with the A the output takes four of the eight
  // bytes of room.
  const call_outcome o = convert_once(h, bytes({'A', 0xB0, 0xA1}), 8);
  EXPECT_EQ(o.result, 0u);
  EXPECT_EQ(o.output, bytes({'A', 0xE5, 0x95, 0x8A}));
}

TEST_P(translit_library, open_stores_the_library_and_its_function_as_found) {
  const translit_case &c = GetParam();
  const module m = module::load_file(c.module_path);
  handle h(m);
  EXPECT_EQ(state_of(h).translit_handle != nullptr, c.loads);
  EXPECT_EQ(state_of(h).transliterate_fn != nullptr, c.has_function);
  EXPECT_EQ(loaded(c.library_path), c.loads);
  if (c.has_function) {
    // The library is resident here because h holds it, so this returns the same object and dlsym
    // must give the address that the open stored.
    void *dl = dlopen(c.library_path, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(state_of(h).transliterate_fn), dlsym(dl, "transliterate"));
    dlclose(dl);
  }
}

TEST_P(translit_library, close_unloads_the_library) {
  const translit_case &c = GetParam();
  const module m = module::load_file(c.module_path);
  // Rules out a load left over from an earlier test, which would keep the library resident after
  // the close.
  ASSERT_FALSE(loaded(c.library_path));
  { handle h(m); }
  EXPECT_FALSE(loaded(c.library_path));
}

TEST_P(translit_library, handles_share_one_load_until_the_last_close) {
  const translit_case &c = GetParam();
  const module m = module::load_file(c.module_path);
  // Held by pointer so that the first handle can be closed below while the module m is still
  // loaded.
  auto first = std::make_unique<handle>(m);
  {
    handle second(m);
    // dlopen gives the same handle for an object that is already loaded; in the absent case both
    // are null.
    EXPECT_EQ(state_of(second).translit_handle, state_of(*first).translit_handle);
  }
  // The second handle is closed by now, so only the first one's reference keeps the library
  // resident.
  EXPECT_EQ(loaded(c.library_path), c.loads);
  first.reset();
  EXPECT_FALSE(loaded(c.library_path));
}

TEST_P(translit_library, string_conversion_leaves_the_library_unloaded) {
  const translit_case &c = GetParam();
  const module m = module::load_file(c.module_path);
  const std::string input = bytes({0xB0, 0xA1});
  char out[8];
  size_t in_left = input.size();
  size_t out_left = sizeof out;
  EXPECT_EQ(convert_string(m, input.data(), &in_left, out, &out_left, 0).value, 0u);
  EXPECT_EQ(sizeof out - out_left, 3u);
  EXPECT_FALSE(loaded(c.library_path));
}

INSTANTIATE_TEST_SUITE_P(open, translit_library, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<translit_case> &row) {
                           return std::string(row.param.name);
                         });

} // namespace
