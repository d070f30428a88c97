// The shared object as the dynamic loader sees it: the names it defines in its dynamic symbol
// table are exactly the external interface, and it needs no library but libc.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The parts of a 64-bit ELF shared object read here: the defined dynamic symbols and the
// libraries named by DT_NEEDED.
class elf_file {
public:
  // The whole file is read into memory first. A file that cannot be opened leaves the buffer empty
  // and ends in the same exception as one of the wrong format. The size test has to come first,
  // because the magic and class tests read bytes of the header.
  explicit elf_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0 ||
        bytes_[EI_CLASS] != ELFCLASS64)
      throw std::runtime_error("not a 64-bit ELF file: " + path);
    const auto header = at<Elf64_Ehdr>(0);
    // The step is the entry size stated in the file header, not sizeof(Elf64_Shdr).
    for (size_t i = 0; i < header.e_shnum; ++i)
      sections_.push_back(at<Elf64_Shdr>(header.e_shoff + i * header.e_shentsize));
  }

  std::set<std::string> defined_dynamic_symbols() const {
    std::set<std::string> names;
    for (const Elf64_Shdr &section : sections_) {
      if (section.sh_type != SHT_DYNSYM)
        continue;
      // For a dynamic symbol section, sh_link is the index of the string table that holds its
      // names; at() throws if there is no such section.
      const Elf64_Shdr &strings = sections_.at(section.sh_link);
      for (size_t offset = 0; offset < section.sh_size; offset += sizeof(Elf64_Sym)) {
        const auto symbol = at<Elf64_Sym>(section.sh_offset + offset);
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined symbols are imports and local ones are invisible to other objects. Weak
        // definitions count as well as global ones.
        if (symbol.st_shndx != SHN_UNDEF && binding != STB_LOCAL)
          names.insert(string_at(strings, symbol.st_name));
      }
    }
    return names;
  }

  std::set<std::string> needed_libraries() const {
    std::set<std::string> names;
    for (const Elf64_Shdr &section : sections_) {
      if (section.sh_type != SHT_DYNAMIC)
        continue;
      const Elf64_Shdr &strings = sections_.at(section.sh_link);
      // Goes through the whole section without stopping at DT_NULL; entries with that tag simply
      // fail the test below.
      for (size_t offset = 0; offset < section.sh_size; offset += sizeof(Elf64_Dyn)) {
        const auto entry = at<Elf64_Dyn>(section.sh_offset + offset);
        if (entry.d_tag == DT_NEEDED)
          names.insert(string_at(strings, entry.d_un.d_val));
      }
    }
    return names;
  }

private:
  // Copies the record out with memcpy, because an offset in the file need not be aligned for T. T
  // must be trivially copyable.
  template <typename T> T at(size_t offset) const {
    if (offset + sizeof(T) > bytes_.size())
      throw std::runtime_error("ELF record past the end of the file");
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  // The name starts at index within the string table and ends at the first NUL; strnlen stops at
  // the end of the file if there is none.
  std::string string_at(const Elf64_Shdr &strings, size_t index) const {
    const size_t offset = strings.sh_offset + index;
    if (offset >= bytes_.size())
      throw std::runtime_error("ELF string past the end of the file");
    return std::string(bytes_.data() + offset,
                       strnlen(bytes_.data() + offset, bytes_.size() - offset));
  }

  std::vector<char> bytes_;
  std::vector<Elf64_Shdr> sections_;
};

// One name per line, blank lines skipped. As a set, the list may be in any order and may repeat a
// name.
std::set<std::string> committed_list(const std::string &path) {
  std::ifstream file(path);
  std::set<std::string> names;
  for (std::string line; std::getline(file, line);)
    if (!line.empty())
      names.insert(line);
  // A missing file also yields no names, so it is reported here rather than as a puzzling
  // difference between sets.
  if (names.empty())
    throw std::runtime_error("empty list of exported symbols: " + path);
  return names;
}

} // namespace

// Both modules of the module directory; each is loaded on its own, so each defines the whole
// interface.
constexpr const char *module_paths[] = {ICV_TEST_MODULE_PATH, ICV_TEST_REVERSE_MODULE_PATH};

// Comparing whole sets catches both a name that is missing and one that is exported by accident.
TEST(dynamic_symbols, module_defines_exactly_the_external_interface) {
  for (const char *path : module_paths)
    EXPECT_EQ(elf_file(path).defined_dynamic_symbols(), committed_list(ICV_TEST_EXPORTED_SYMBOLS))
        << path;
}

TEST(dynamic_symbols, module_needs_only_libc) {
#ifdef ICV_SANITIZE
  // Skipped rather than left out, so that a sanitizer build still shows the test in its results.
  GTEST_SKIP() << "the sanitizer runtimes add libraries of their own";
#else
  for (const char *path : module_paths)
    EXPECT_EQ(elf_file(path).needed_libraries(), std::set<std::string>{"libc.so.6"}) << path;
#endif
}

// The copies are held to the same list as the real modules, so tests that load them meet the same
// interface.
TEST(dynamic_symbols, every_module_copy_of_the_tests_defines_the_same_interface) {
  const std::set<std::string> expected = committed_list(ICV_TEST_EXPORTED_SYMBOLS);
  for (const char *path :
       {ICV_TEST_MODULE_TRANSLIT_PRESENT, ICV_TEST_MODULE_TRANSLIT_WITHOUT_FUNCTION,
        ICV_TEST_MODULE_TRANSLIT_ABSENT})
    EXPECT_EQ(elf_file(path).defined_dynamic_symbols(), expected) << path;
}

// The gconv module for glibc exports the three names that glibc looks up, and needs only libc.
TEST(dynamic_symbols, gconv_module_defines_only_the_gconv_entry_points) {
  const elf_file module(ICV_TEST_GCONV_MODULE_PATH);
  // The parentheses around the set are needed: the preprocessor would otherwise split the macro
  // argument at the commas inside the braces.
  EXPECT_EQ(module.defined_dynamic_symbols(),
            (std::set<std::string>{"gconv", "gconv_init", "gconv_end"}));
#ifndef ICV_SANITIZE
  EXPECT_EQ(module.needed_libraries(), std::set<std::string>{"libc.so.6"});
#endif
}
