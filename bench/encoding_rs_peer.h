// encoding_rs as a converter of the comparison: its GB18030 decoder and encoder, through the small
// shared library of bench/encoding_rs/ that the build makes with cargo where encoding_rs's sources
// are installed (Debian's librust-encoding-rs-dev).
#pragma once

#include <memory>
#include <string>

#include "bench/peers.h"

namespace bench {

// The encoding_rs converter, from the library at the given path; stops with an error at malformed
// input. Throws std::runtime_error when the library cannot be loaded.
std::unique_ptr<converter> encoding_rs_converter(const std::string &library);

// UTF-8 to GB18030 by encoding_rs's encoder, from the library at the given path, on whole buffers
// of well-formed UTF-8; stops with an error at a character without a code.
std::unique_ptr<converter> encoding_rs_encoder(const std::string &library);

} // namespace bench
