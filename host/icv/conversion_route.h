// Which way icv converts between two names: through a module of its directory alone, or through
// a chain by UTF-8 (iconv_chain.h): a module with iconv(3), where one side is a member of the
// GB18030 family and glibc's iconv(3) knows the other, or the modules of two members of the
// family to and from UTF-8, where the directory has no module of the pair itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace icv {

enum class route_kind {
  module,             // the module converts from the source to the target
  module_then_iconv,  // the module to UTF-8, then iconv(3) to the other set
  iconv_then_module,  // iconv(3) from the other set to UTF-8, then the module
  module_then_module, // the module to UTF-8, then the module from UTF-8 to the other set
};

struct conversion_route {
  route_kind kind;
  std::string module_source; // the (first) module's names of its sets
  std::string module_target;
  // The set on iconv(3)'s side, as given, or the target of the second module, as the module
  // names it; empty for a module alone.
  std::string other;
};

// Whether the directory's modules convert between the names: a module of the pair, or modules
// of both to and from UTF-8.
bool modules_convert(const std::vector<std::pair<std::string, std::string>> &conversions,
                     const std::string &from, const std::string &to);

// The route between the names among the directory's conversions. Throws fatal_error, saying
// what icv converts, when there is none.
conversion_route route_between(const std::vector<std::pair<std::string, std::string>> &conversions,
                               const std::string &from, const std::string &to);

} // namespace icv
