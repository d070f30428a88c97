/*
 * Runs whole texts through the conversion modules and builds each charset's mapping from the
 * result. module_mapping takes a module for each direction from loaded_module, feeds it the full
 * code space with convert_through and hands the output to the readers. Modules and mappings stay
 * in static maps, whose references remain valid as entries are added.
 */
#include "tests/references/module_mapping.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "icv/conv_flags.h"
#include "tests/references/code_space.h"

namespace references {

namespace {

constexpr size_t output_chunk = size_t{1} << 20;

[[noreturn]] void conversion_failed(const icv_host::module &m, const icv_host::call_result &r) {
  throw std::runtime_error(m.path().string() + " failed: " + std::strerror(r.error));
}

} // namespace

std::string convert_through(const icv_host::module &m, int flags, const std::string &text) {
  icv_host::handle h(m, flags);
  std::string output;
  std::vector<char> chunk(output_chunk);
  const char *in = text.data();
  size_t in_left = text.size();
  while (in_left > 0) {
    char *out = chunk.data();
    size_t out_left = chunk.size();
    const icv_host::call_result r = h.convert(&in, &in_left, &out, &out_left);
    // E2BIG just means that the chunk is full: its bytes are kept and the next pass continues from
    // the advanced `in`.
    if (r.failed() && r.error != E2BIG)
      conversion_failed(m, r);
    output.append(chunk.data(), chunk.size() - out_left);
  }
  char *out = chunk.data();
  size_t out_left = chunk.size();
  const icv_host::call_result r = h.reset(&out, &out_left);
  // Here E2BIG is a failure too, so what the reset writes must fit one chunk.
  if (r.failed())
    conversion_failed(m, r);
  output.append(chunk.data(), chunk.size() - out_left);
  return output;
}

const icv_host::module &loaded_module(const std::string &from, const std::string &to) {
  static std::map<std::pair<std::string, std::string>, icv_host::module> loaded;
  auto it = loaded.find({from, to});
  if (it == loaded.end())
    it = loaded.emplace(std::pair{from, to}, icv_host::module::load(ICV_TEST_MODULE_DIR, from, to))
             .first;
  return it->second;
}

const mapping &module_mapping(const std::string &charset) {
  static std::map<std::string, mapping> made;
  auto it = made.find(charset);
  if (it == made.end()) {
    mapping m;
    // Each flag has to match its reader: read_forward looks for "IL--" escapes, read_reverse for
    // "NI--".
    m.forward = read_forward(
        convert_through(loaded_module(charset, "UTF-8"), CONV_HEX_ILLEGAL, every_code_text()));
    m.reverse = read_reverse(
        convert_through(loaded_module("UTF-8", charset), CONV_HEX_NON_ID, every_scalar_text()));
    // Stored only once both directions are read, so an exception leaves no half-filled entry.
    it = made.emplace(charset, std::move(m)).first;
  }
  return it->second;
}

} // namespace references
