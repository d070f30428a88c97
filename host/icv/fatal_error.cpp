/*
 * Joins a message with the system's text for an errno value.
 */
#include "fatal_error.h"

#include <cstring>

namespace icv {

std::string with_reason(const std::string &what, int error) {
  return what + ": " + std::strerror(error);
}

} // namespace icv
