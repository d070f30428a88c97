// How a fuzz target reports a broken property: it names the property and aborts, which libFuzzer
// records as a crash with the input saved, and which fails the corpus replay test.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void require(bool holds, const char *property) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
  }
}
