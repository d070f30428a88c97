// Which way icv converts between two names: through a module of its directory alone, or through
// one chained with iconv(3) by UTF-8 (iconv_chain.h), where one side is a member of the GB18030
// family and glibc's iconv(3) knows the other.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace icv {

enum class route_kind {
  module,            // the module converts from the source to the target
  module_then_iconv, // the module to UTF-8, then iconv(3) to the other set
  iconv_then_module, // iconv(3) from the other set to UTF-8, then the module
};

struct conversion_route {
  route_kind kind;
  std::string module_source; // the module's names of its sets
  std::string module_target;
  std::string other; // the set on iconv(3)'s side, as given; empty for a module alone
};

// The route between the names among the directory's conversions. Throws fatal_error, saying
// what icv converts, when there is none.
conversion_route route_between(const std::vector<std::pair<std::string, std::string>> &conversions,
                               const std::string &from, const std::string &to);

} // namespace icv
