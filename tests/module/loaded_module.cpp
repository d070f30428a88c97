#include "tests/module/loaded_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr unsigned char guard_byte = 0xA5;
constexpr size_t guard_size = 16;

} // namespace

call_outcome convert_once(icv_host::handle &h, const std::string &input, size_t room) {
  std::vector<char> area(room + guard_size, static_cast<char>(guard_byte));
  const char *in = input.data();
  size_t in_left = input.size();
  char *out = area.data();
  size_t out_left = room;
  const icv_host::call_result r = h.convert(&in, &in_left, &out, &out_left);

  // The pointers and the counts move together, and nothing is written past the room.
  EXPECT_EQ(static_cast<size_t>(in - input.data()), input.size() - in_left);
  EXPECT_EQ(static_cast<size_t>(out - area.data()), room - out_left);
  for (size_t i = room; i < area.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(area[i]), guard_byte) << "byte " << i << " past the room";
  return {std::string(area.data(), room - out_left), r.value, r.error, in_left, out_left};
}

std::string bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

std::string read_fixture(const std::string &name) {
  std::ifstream file(std::string(ICV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read the text fixture " + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
