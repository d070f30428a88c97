/*
 * Prints the failed condition and its place to stderr, flushing before the abort, which need not
 * write out buffered streams.
 */
#include "generic_iconv/icv_assert.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void icv_assertion_failed(const char *expression, const char *file, int line,
                          const char *function) noexcept {
  std::fprintf(stderr, "%s: %s:%d: %s: Assertion `%s' failed.\n", program_invocation_short_name,
               file, line, function, expression);
  std::fflush(stderr);
  std::abort();
}
