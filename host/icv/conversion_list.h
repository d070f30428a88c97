// The text of -l: the conversions of the module directory, the members of the GB18030 family
// that they convert with the edition and the planes of each, then the other names of the sets
// they convert.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace icv {

std::string
conversion_list_text(const std::vector<std::pair<std::string, std::string>> &conversions);

} // namespace icv
