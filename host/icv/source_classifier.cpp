/*
 * Picks the classifier for a source encoding by comparing its name with each supported one in
 * turn.
 */
#include "source_classifier.h"

#include "ascii_sparing_units.h"
#include "charset_names.h"
#include "gb18030_units.h"
#include "utf8_units.h"

namespace icv {

const source_classifier *classifier_for(std::string_view source) {
  if (same_name(source, "GB18030"))
    return &gb18030_classifier();
  if (same_name(source, "GB18030-2005") || same_name(source, "GB18030-2022"))
    return &gb18030_edition_classifier();
  if (same_name(source, "GBK"))
    return &gbk_classifier();
  if (same_name(source, "GB2312"))
    return &gb2312_classifier();
  if (same_name(source, "UTF-8"))
    return &utf8_classifier();
  // Without a classifier, convert_chunk cannot size an illegal unit, so it stops at one
  // unclassified byte.
  return nullptr;
}

} // namespace icv
