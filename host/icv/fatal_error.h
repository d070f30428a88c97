// An error that ends the program with exit status 2: a file that cannot be read or written, a
// conversion that cannot be loaded. what() is the message without the program's name.
#pragma once

#include <stdexcept>
#include <string>

namespace icv {

class fatal_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The reader of the output pipe has gone (icv big | head): the program ends quietly, as though
// killed by SIGPIPE, like the other programs of such a pipeline.
class output_closed : public std::exception {
public:
  const char *what() const noexcept override { return "the output pipe was closed"; }
};

// "<what>: <the text of errno value error>"
std::string with_reason(const std::string &what, int error);

} // namespace icv
