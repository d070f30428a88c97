// The text of -l for directories that hold some of the family's modules.
#include "conversion_list.h"

#include <gtest/gtest.h>

namespace {

TEST(icv_conversion_list, the_family_lists_the_sets_converted_with_the_ways_they_go) {
  // The pairs are printed in the order given, not sorted. GB18030 is in a pair on either side and
  // gets no note; GB18030-2022 appears only after an arrow and GBK only before one, which gives
  // each its "only as" note.
  const std::string text = icv::conversion_list_text(
      {{"GB18030", "UTF-8"}, {"UTF-8", "GB18030"}, {"GBK", "UTF-8"}, {"UTF-8", "GB18030-2022"}});
  EXPECT_EQ(text, "GB18030 -> UTF-8\n"
                  "UTF-8 -> GB18030\n"
                  "GBK -> UTF-8\n"
                  "UTF-8 -> GB18030-2022\n"
                  "\n"
                  "The GB18030 family, each name as a source and as a target:\n"
                  "  GB18030  (GB 18030-2000, Basic Multilingual Plane)\n"
                  "  GB18030-2022  (GB 18030-2022, every plane), only as a target\n"
                  "  GBK  (GB 18030-2000's one- and two-byte codes, Basic Multilingual Plane), "
                  "only as a source\n"
                  "\n"
                  "Other names (of any case):\n"
                  "  GB18030: also GB18030-2000\n"
                  "  GBK: also CP936, MS936, WINDOWS-936\n"
                  "  UTF-8: also UTF8\n");
}

TEST(icv_conversion_list, a_directory_without_the_family_lists_only_its_conversions) {
  // UTF-8 is no member of the family, so the family's section goes, heading and all, while the
  // section of other names stays.
  EXPECT_EQ(icv::conversion_list_text({{"UTF-8", "UTF-8"}}),
            "UTF-8 -> UTF-8\n\nOther names (of any case):\n  UTF-8: also UTF8\n");
  // With no pairs the text is empty, without even the heading for other names.
  EXPECT_EQ(icv::conversion_list_text({}), "");
}

} // namespace
