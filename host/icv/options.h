// The command line of icv.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "parallel_converter.h"
#include "stream_converter.h"

namespace icv {

// The largest --chunk-size (16 MiB): the input buffer is of this size.
inline constexpr std::size_t max_chunk_size = 16 * 1024 * 1024;
// The most threads of -j.
inline constexpr unsigned max_threads = 1024;

struct options {
  std::string from = "GB18030";
  std::string to = "UTF-8";
  std::optional<std::string> output;
  std::optional<std::string> module_dir;
  illegal_policy policy = illegal_policy::stop;
  bool unhex = false;
  bool silent = false;
  bool report = false;
  bool check = false;
  bool list = false;
  bool translit = false; // //TRANSLIT on either name
  bool help = false;
  bool usage = false;
  bool version = false;
  std::size_t chunk_size = 256 * 1024;         // bytes read at a time
  std::optional<unsigned> threads;             // -j; none: chosen by the input, 0: every CPU
  std::size_t piece_size = default_piece_size; // the usual piece of a file cut for threads
  std::vector<std::string> inputs;             // in order; none means standard input
};

// A command line that makes no sense; what() is the message without the program's name.
class usage_error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws usage_error.
options parse_options(std::span<const std::string_view> args);

} // namespace icv
