// The GB18030 family side by side: the modules of the 2005 and 2022 editions, GBK and GB2312,
// both ways, against the 2000 edition's modules on the corpora of the 2000 edition (those of the
// sets in the sets' own files), and the editions of every plane against glibc on text of the
// other planes (Extension B, emoji chat). All modules are loaded from their files, so each runs
// the kernel that its own tables pick: the one that ICV_KERNEL names, where it names one.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

struct family_options {
  std::filesystem::path corpus;
  std::filesystem::path modules;
  int rounds;
  std::string only;
};

// Times every case of the family and prints the figures and the targets as Markdown tables; a
// module that is not in the module directory is named in the report and has no rows.
void compare_family(const family_options &opt);

} // namespace bench
