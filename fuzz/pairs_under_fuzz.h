// The pairs of the tree (icv_add_pair, cmake/icv_module.cmake) with their modules' files, for the
// fuzz targets that take the pair from their input, and the charsets of each pair's two sides as
// the targets judge them. The list is made by fuzz/CMakeLists.txt from the pairs
// (pairs_under_fuzz.cpp.in), in the order of the build, so the 2000 edition's GB18030 to UTF-8
// comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/unit_reference.h"

struct pair_under_fuzz {
  const char *name; // the pair's folder, gb18030_utf8
  const char *from; // the charsets of the module's file name
  const char *to;
  const char *file; // the module in the build tree
};

const std::vector<pair_under_fuzz> &pairs_under_fuzz();

// The transliteration library that the modules load beside themselves on every open and unload
// on every close.
extern const char *const transliteration_library_file;

// Loads the transliteration library once for the whole process, so that the modules' opens and
// closes never unload it: libFuzzer reads the coverage counters of every library that was loaded,
// and those of an unloaded one are gone.
void keep_transliteration_loaded();

// The pair that a choice byte of the input picks.
inline const pair_under_fuzz &pair_chosen_by(uint8_t choice) {
  const std::vector<pair_under_fuzz> &pairs = pairs_under_fuzz();
  return pairs[choice % pairs.size()];
}

// The pairs whose target is UTF-8, in the order of the build: one for each source, which the
// targets that take a source from their input choose among.
inline const std::vector<const pair_under_fuzz *> &pairs_to_utf8() {
  static const std::vector<const pair_under_fuzz *> pairs = [] {
    std::vector<const pair_under_fuzz *> to_utf8;
    for (const pair_under_fuzz &p : pairs_under_fuzz())
      if (std::string_view(p.to) == "UTF-8")
        to_utf8.push_back(&p);
    return to_utf8;
  }();
  return pairs;
}

// The pair to UTF-8 that a choice byte of the input picks.
inline const pair_under_fuzz &pair_to_utf8_chosen_by(uint8_t choice) {
  return *pairs_to_utf8()[choice % pairs_to_utf8().size()];
}

inline unit_reference::charset source_of(const pair_under_fuzz &p) {
  return unit_reference::charset_named(p.from);
}
inline unit_reference::charset target_of(const pair_under_fuzz &p) {
  return unit_reference::charset_named(p.to);
}

// Whether the target has a code for every character of the source: then a handle makes no
// non-identical conversions.
inline bool maps_every_character(const pair_under_fuzz &p) {
  return source_of(p) != unit_reference::charset::utf8 ||
         unit_reference::codes_every_character(target_of(p));
}
