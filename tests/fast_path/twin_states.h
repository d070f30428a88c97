// Two states of one descriptor pair (GB18030 -> UTF-8 unless said otherwise) driven side by side:
// one runs the module's specialised instance of the loop (generic_state::conversion set), the
// other the generic instance, with the same descriptors. Every operation is applied to both, and
// everything either call can change is compared: the result, errno, the input and output positions,
// every byte of the output area (the room and a guard zone behind it), and the state's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generic_iconv/generic_iconv.h"

namespace fast_path_test {

// What one call did on one state, and the state afterwards.
struct observation {
  size_t result = 0;
  int error = 0;
  size_t consumed = 0;
  size_t in_left = 0;
  size_t written = 0;
  size_t room_left = 0;
  std::string area; // the whole output area, room and guard zone
  int state_code = 0;
  size_t num_non_identical = 0;
  int esc_buf_len = 0;
  uint32_t esc_buf[6] = {};
  unsigned compose_buf_len = 0;
  uint32_t utf8_udata[2] = {}; // the UTF-8 side's private record
};

// A descriptor pair and its specialised instance of the loop.
struct twin_pair {
  const encoding_desc *from;
  const encoding_desc *to;
  conversion_fn_t specialised;
};

// GB18030 -> UTF-8, the pair of GB18030%UTF-8.so.
twin_pair gb18030_utf8_pair();

// Empty when the two observations agree; otherwise what differs, for the failure message.
std::string difference(const observation &specialised, const observation &generic);

class twin_states {
public:
  explicit twin_states(int flags = 0, bool string_mode = false,
                       const twin_pair &pair = gb18030_utf8_pair());
  ~twin_states();
  twin_states(const twin_states &) = delete;
  twin_states &operator=(const twin_states &) = delete;

  void set_flags(int flags);
  // A conversion call on input with room bytes of output. Returns what differs (empty: nothing)
  // and stores the specialised state's observation in *seen when seen is not null.
  std::string convert(std::string_view input, size_t room, observation *seen = nullptr);
  // A reset with an output buffer of room bytes, or with a null output pointer.
  std::string reset(size_t room);
  std::string reset_without_output();

private:
  generic_state specialised_{};
  generic_state generic_{};
};

// Converts input to its end in calls with room bytes each, comparing the two states after every
// call (a gtest assertion fails at the first difference), then resets both. A call that stops at
// an illegal or truncated character without consuming or writing anything is followed by one at
// the next byte, as a caller that skips such bytes does.
void run_to_the_end(twin_states &twins, const std::string &input, size_t room,
                    const std::string &where);

} // namespace fast_path_test
