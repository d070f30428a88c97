/*
 * Tries the ways between two names in a fixed order: a module of the pair, two modules that meet
 * in UTF-8, then one module joined with iconv(3). modules_convert stops after the first two, so it
 * can be false where route_between still finds a route. Names in a route come from the matched
 * pairs, except iconv(3)'s side, which stays as the caller gave it.
 */
#include "conversion_route.h"

#include <optional>

#include "charset_names.h"
#include "fatal_error.h"
#include "iconv_chain.h"
#include "module_directory.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

// The modules to UTF-8 from the source and from UTF-8 to the target, of two members of the
// family.
std::optional<conversion_route>
through_two_modules(const std::vector<std::pair<std::string, std::string>> &conversions,
                    const std::string &from, const std::string &to) {
  if (!of_the_gb18030_family(from) || !of_the_gb18030_family(to))
    return std::nullopt;
  const auto first = find_conversion(conversions, from, "UTF-8");
  const auto second = find_conversion(conversions, "UTF-8", to);
  if (!first || !second)
    return std::nullopt;
  // The second pair's source is not kept, as it is the UTF-8 where the two modules meet.
  return conversion_route{route_kind::module_then_module, first->first, first->second,
                          second->second};
}

} // namespace

bool modules_convert(const std::vector<std::pair<std::string, std::string>> &conversions,
                     const std::string &from, const std::string &to) {
  return find_conversion(conversions, from, to) || through_two_modules(conversions, from, to);
}

conversion_route route_between(const std::vector<std::pair<std::string, std::string>> &conversions,
                               const std::string &from, const std::string &to) {
  if (const auto direct = find_conversion(conversions, from, to))
    return {route_kind::module, direct->first, direct->second, ""};
  if (const auto chained = through_two_modules(conversions, from, to))
    return *chained;
  const bool source_in = of_the_gb18030_family(from);
  const bool target_in = of_the_gb18030_family(to);
  // Two members of the family that get this far lack a module to or from UTF-8, and iconv(3) is
  // not tried for them.
  if (source_in != target_in) {
    // The other side through UTF-8, where iconv(3) knows it.
    if (source_in && iconv_converts(to, "UTF-8"))
      if (const auto first = find_conversion(conversions, from, "UTF-8"))
        return {route_kind::module_then_iconv, first->first, first->second, to};
    // iconv_converts takes the target first. From BIG5 to GBK, the route holds the module's UTF-8
    // and GBK, with BIG5 as the other set.
    if (target_in && iconv_converts("UTF-8", from))
      if (const auto second = find_conversion(conversions, "UTF-8", to))
        return {route_kind::iconv_then_module, second->first, second->second, from};
  }
  // A pair of iconv(3)'s own is for iconv(1).
  if (!source_in && !target_in && iconv_converts(to, from))
    throw fatal_error(_("from ") + quoted_name(from) + _(" to ") + quoted_name(to) +
                      _(" is for iconv(1): icv converts the GB18030 family (GB18030, "
                        "GB18030-2005, GB18030-2022, GBK, GB2312) to and from UTF-8 and the "
                        "character sets of iconv(3), and UTF-8 to UTF-8"));
  // Also reached by a mixed pair when iconv(3) does not know the outside set or the module for
  // UTF-8 is absent.
  throw fatal_error(_("conversion from ") + quoted_name(from) + _(" to ") + quoted_name(to) +
                    _(" is not supported"));
}

} // namespace icv
