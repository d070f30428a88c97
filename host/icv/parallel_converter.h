// Converts one regular file on several threads. The file is cut into pieces where no character,
// illegal unit or escape spans the cut (piece_cuts.h); each thread converts a piece at a time on
// a handle of its own, keeping the piece's output and what it met, and the pieces are handed on
// in input order: their output to the sink, what they met to the observer, with offsets from
// the start of the file. So the result is one thread's: the same bytes, the same stop at the
// first unit in input order (the pieces after it are dropped), the same lines and counts.
//
// A few pieces per thread are under way at once, so memory stays bounded. Where no cut is found
// within a few pieces' length (a long stretch without a byte that a cut needs), the rest of the
// file is converted on one thread, as a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "byte_stream.h"
#include "stream_converter.h"
#include "target_codes.h"

namespace icv {

class input_file;

// The threads for an input: one for a pipe or another file that is not regular and for a file
// whose grammar has no cut rule; otherwise as asked, 0 for every CPU, or without asking every
// CPU (as far as a limit of the address space leaves room) for files of at least
// auto_threads_size bytes and one below.
inline constexpr std::uint64_t auto_threads_size = 32 * 1024 * 1024;
unsigned threads_for(std::optional<unsigned> requested, std::optional<std::uint64_t> regular_size,
                     bool cuttable);

// The usual length of a piece.
inline constexpr std::size_t default_piece_size = 512 * 1024;

struct parallel_settings {
  unsigned threads = 2;
  std::size_t piece_size = default_piece_size;
  // Whether the handles restore escapes, which a cut must not split.
  bool escapes = false;
  // The settings of each thread's converter (its codes excepted), which must have a classifier
  // with a cut rule.
  stream_settings stream;
  // Makes the target's codes for one thread, or null when the converters go without.
  std::function<std::optional<target_codes>()> make_codes;
};

class parallel_converter {
public:
  explicit parallel_converter(parallel_settings settings) : settings_(std::move(settings)) {}

  // As stream_converter::convert, for a regular file read from its start.
  std::optional<input_unit> convert(input_file &input, byte_sink &sink,
                                    conversion_observer &observer);

private:
  parallel_settings settings_;
};

} // namespace icv
