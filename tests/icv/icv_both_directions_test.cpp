// Both directions through icv: text comes back byte for byte, the names and suffixes are taken on
// either side, every set of the family is a target, and //TRANSLIT asks the module to approximate
// what GB18030 lacks, with the transliteration library that the modules find beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "icv_process.h"

namespace {

using icv_test::read_file;
using icv_test::run_icv;

const std::string prose_gb = icv_test::source_path("tests/data/prose.gb18030.txt");
const std::string prose_utf8 = icv_test::source_path("tests/data/prose.utf8.txt");

TEST(icv_both_directions, text_comes_back_byte_for_byte_under_every_name) {
  const icv_test::scratch_dir dir;
  const std::pair<std::string, std::string> names[] = {
      {"GB18030", "UTF-8"},
      {"gb18030-2000", "utf8"},
      {"GB18030-2000//", "UTF-8//TRANSLIT"},
      // The prose has none of the characters whose codes the later editions moved.
      {"GB18030-2005", "UTF-8"},
      {"gb18030-2022", "UTF-8"}};
  for (const auto &[gb, utf8] : names) {
    const std::string middle = dir.path("middle.txt");
    const icv_test::icv_result there = run_icv({"-f", gb, "-t", utf8, "-o", middle, prose_gb});
    EXPECT_EQ(there.status, 0) << there.err;
    EXPECT_TRUE(read_file(middle) == read_file(prose_utf8)) << gb << " to " << utf8;
    const icv_test::icv_result back = run_icv({"--from=" + utf8, "--to=" + gb, middle});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
    EXPECT_TRUE(back.out == read_file(prose_gb)) << utf8 << " to " << gb;
  }
}

TEST(icv_both_directions, every_set_of_the_family_is_a_target_and_list_shows_both_ways) {
  // GBK and GB2312 were once read as GB18030 and were no target: now each has its modules.
  for (const char *name : {"GB18030-2005", "GB18030-2022", "GBK", "CP936", "GB2312", "EUC-CN"}) {
    const icv_test::icv_result r = run_icv({"-f", "UTF-8", "-t", name}, "text \xE5\x95\x8A");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, "text \xB0\xA1") << name;
  }
  const icv_test::icv_result list = run_icv({"-l"});
  EXPECT_TRUE(list.out.starts_with("GB18030 -> UTF-8\n"
                                   "GB18030-2005 -> UTF-8\n"
                                   "GB18030-2022 -> UTF-8\n"
                                   "GB2312 -> UTF-8\n"
                                   "GBK -> UTF-8\n"
                                   "UTF-8 -> GB18030\n"
                                   "UTF-8 -> GB18030-2005\n"
                                   "UTF-8 -> GB18030-2022\n"
                                   "UTF-8 -> GB2312\n"
                                   "UTF-8 -> GBK\n"
                                   "UTF-8 -> UTF-8\n\n"))
      << list.out;
}

TEST(icv_both_directions, translit_lets_the_module_approximate_what_gb18030_lacks) {
  // The stand-in library writes A for MATHEMATICAL BOLD CAPITAL A and :-D for GRINNING FACE,
  // characters beyond the plane that the conversion maps.
  const std::string text = "A\xF0\x9D\x90\x80"
                           "B\xF0\x9F\x98\x80\n";
  for (const char *to : {"GB18030//TRANSLIT", "gb18030-2000//IGNORE,TRANSLIT"}) {
    const icv_test::icv_result r =
        run_icv({"--module-dir", TRANSLIT_MODULE_DIR, "-f", "UTF-8", "-t", to}, text);
    EXPECT_EQ(r.status, 0) << to << ": " << r.err;
    EXPECT_EQ(r.out, "AAB:-D\n") << to;
  }
  const icv_test::icv_result plain =
      run_icv({"--module-dir", TRANSLIT_MODULE_DIR, "-f", "UTF-8", "-t", "GB18030"}, text);
  EXPECT_NE(plain.out, "AAB:-D\n") << "transliterated without being asked";
}

// The modules of the build tree, copied into a directory of their own, with the transliteration
// library or without it: a moved tree, as an install under another prefix is.
std::string moved_modules(const icv_test::scratch_dir &dir, bool with_library) {
  namespace fs = std::filesystem;
  const fs::path modules = dir.path("lib/iconv");
  fs::create_directories(modules);
  for (const char *file : {"GB18030%UTF-8.so", "UTF-8%GB18030.so", "cjkv_translit.so.1"})
    if (with_library || std::string(file) != "cjkv_translit.so.1")
      fs::copy_file(fs::path(ICV_MODULE_DIR) / file, modules / file);
  return modules.string();
}

TEST(icv_both_directions, modules_find_the_transliteration_library_beside_them) {
  const std::string text = "A\xF0\x9D\x90\x80"
                           "B\xF0\x9F\x98\x80\n";
  const icv_test::scratch_dir dir;
  for (const std::string &modules : {std::string(ICV_MODULE_DIR), moved_modules(dir, true)}) {
    const icv_test::icv_result r =
        run_icv({"--module-dir", modules, "-f", "UTF-8", "-t", "GB18030//TRANSLIT"}, text);
    EXPECT_EQ(r.status, 0) << modules << ": " << r.err;
    EXPECT_EQ(r.err, "") << modules;
    EXPECT_EQ(r.out, "AAB:-D\n") << modules;
  }
}

TEST(icv_both_directions, translit_without_the_library_warns_that_it_writes_the_replacement) {
  if (std::filesystem::exists("/usr/lib/iconv/cjkv_translit.so.1"))
    GTEST_SKIP() << "the system's transliteration library stands in for the missing one";
  const icv_test::scratch_dir dir;
  const std::string modules = moved_modules(dir, false);
  const std::string text = "A\xF0\x9F\x98\x80\n";
  const icv_test::icv_result r =
      run_icv({"--module-dir", modules, "-f", "UTF-8", "-t", "GB18030//TRANSLIT"}, text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "A?\n");
  EXPECT_EQ(r.err, "icv: warning: the module cannot load its transliteration library: //TRANSLIT "
                   "writes the replacement character of `GB18030' instead\n");
  const icv_test::icv_result silent =
      run_icv({"-s", "--module-dir", modules, "-f", "UTF-8", "-t", "GB18030//TRANSLIT"}, text);
  EXPECT_EQ(silent.err, "");
  // Into UTF-8, which has every character, there is nothing to transliterate and nothing to say.
  const icv_test::icv_result into_utf8 =
      run_icv({"--module-dir", modules, "-f", "GB18030", "-t", "UTF-8//TRANSLIT"}, "A");
  EXPECT_EQ(into_utf8.err, "");
}

} // namespace
