/*
 * Applies each operation to two converter states opened alike except for their conversion pointer,
 * and reports as text whatever differs between the outcomes. One helper runs _generic_iconv on a
 * pre-filled output area and records the results together with the state's fields; two such
 * records are then compared. The states live across calls, so what one call buffers can affect the
 * next. The driver at the end feeds in an input as far as each output room allows, then resets
 * twice.
 */
#include "tests/fast_path/twin_states.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "encodings/gb18030/gb18030.h"
#include "encodings/utf8/utf8.h"
#include "generic_iconv/generic_iconv_internal.h"
#include "module/gb18030_utf8/gb18030_utf8_iconv.h"

namespace fast_path_test {

namespace {

// These bytes lie past the room the converter is told of. With a room of 3 the area has 19 bytes,
// and a write into the last 16 by one instance alone shows up as an area difference.
constexpr size_t guard = 16;
constexpr char untouched = '\x5A';

void open_state(generic_state *st, int flags, bool string_mode, const twin_pair &pair,
                conversion_fn_t conversion) {
  st->from_enc = pair.from;
  st->to_enc = pair.to;
  st->conversion = conversion;
  // No transliteration library: both instances then replace a non-identical character alike.
  generic_iconv_open_with_translit(st, nullptr);
  // Set after the open call, so the first conversion sees these values whatever that call leaves
  // in the fields.
  st->flags = flags;
  st->via_iconvstr = string_mode ? 1 : 0;
}

void observe_state(const generic_state *st, observation *o) {
  o->state_code = st->_errno;
  o->num_non_identical = st->num_non_identical;
  o->esc_buf_len = st->esc_buf_len;
  std::memcpy(o->esc_buf, st->esc_buf, sizeof o->esc_buf);
  o->compose_buf_len = st->compose_buf_len;
  // The UTF-8 side may be the target or the source, so the target's record is taken if there is
  // one, else the source's. With neither, the observation keeps its zeros and both states compare
  // equal here.
  const void *utf8_udata = st->to_enc_udata != nullptr ? st->to_enc_udata : st->from_enc_udata;
  if (utf8_udata != nullptr)
    std::memcpy(o->utf8_udata, utf8_udata, sizeof o->utf8_udata);
}

// One call of _generic_iconv. A null input means a reset; a null output area a reset without
// output.
observation call(generic_state *st, const std::string_view *input, bool with_output, size_t room) {
  observation o;
  std::vector<char> area(room + guard, untouched);
  const char *in = input != nullptr ? input->data() : nullptr;
  // An empty input still needs a non-null pointer: a null one is a reset.
  static const char empty = 0;
  if (input != nullptr && in == nullptr)
    in = &empty;
  size_t in_left = input != nullptr ? input->size() : 0;
  char *out = with_output ? area.data() : nullptr;
  size_t room_left = room;
  // Preset to a value that is no error number, so a call that leaves errno alone is told from one
  // that sets it.
  errno = -1;
  o.result = _generic_iconv(st, input != nullptr ? &in : nullptr, &in_left, &out, &room_left);
  o.error = errno;
  if (input != nullptr)
    o.consumed = static_cast<size_t>(in - (input->data() != nullptr ? input->data() : &empty));
  o.in_left = in_left;
  o.written = with_output ? static_cast<size_t>(out - area.data()) : 0;
  o.room_left = room_left;
  o.area.assign(area.data(), area.size());
  observe_state(st, &o);
  return o;
}

template <class T> void compare(std::ostringstream &s, const char *what, const T &a, const T &b) {
  if (!(a == b))
    s << what << ": specialised " << a << ", generic " << b << "; ";
}

} // namespace

std::string difference(const observation &a, const observation &b) {
  std::ostringstream s;
  compare(s, "result", a.result, b.result);
  compare(s, "errno", a.error, b.error);
  compare(s, "consumed", a.consumed, b.consumed);
  compare(s, "input left", a.in_left, b.in_left);
  compare(s, "written", a.written, b.written);
  compare(s, "room left", a.room_left, b.room_left);
  if (a.area != b.area)
    s << "output area: specialised " << ::testing::PrintToString(a.area) << ", generic "
      << ::testing::PrintToString(b.area) << "; ";
  compare(s, "state code", a.state_code, b.state_code);
  compare(s, "num_non_identical", a.num_non_identical, b.num_non_identical);
  compare(s, "esc_buf_len", a.esc_buf_len, b.esc_buf_len);
  // All six slots are compared, even those past esc_buf_len, so leftovers must agree as well.
  for (int i = 0; i < 6; ++i)
    compare(s, "esc_buf", a.esc_buf[i], b.esc_buf[i]);
  compare(s, "compose_buf_len", a.compose_buf_len, b.compose_buf_len);
  compare(s, "private record", a.utf8_udata[0], b.utf8_udata[0]);
  compare(s, "private record", a.utf8_udata[1], b.utf8_udata[1]);
  return s.str();
}

twin_pair gb18030_utf8_pair() {
  return {&gb18030_desc, &utf8_desc, gb18030_utf8_iconv};
}

twin_states::twin_states(int flags, bool string_mode, const twin_pair &pair) {
  open_state(&specialised_, flags, string_mode, pair, pair.specialised);
  open_state(&generic_, flags, string_mode, pair, nullptr);
}

twin_states::~twin_states() {
  _generic_iconv_close(&specialised_);
  _generic_iconv_close(&generic_);
}

void twin_states::set_flags(int flags) {
  specialised_.flags = flags;
  generic_.flags = flags;
}

// Both states must get the same input and room, or their buffered contents drift apart. The
// specialised observation is stored even when the two differ.
std::string twin_states::convert(std::string_view input, size_t room, observation *seen) {
  const observation a = call(&specialised_, &input, true, room);
  const observation b = call(&generic_, &input, true, room);
  if (seen != nullptr)
    *seen = a;
  return difference(a, b);
}

std::string twin_states::reset(size_t room) {
  return difference(call(&specialised_, nullptr, true, room), call(&generic_, nullptr, true, room));
}

std::string twin_states::reset_without_output() {
  return difference(call(&specialised_, nullptr, false, 0), call(&generic_, nullptr, false, 0));
}

// The remaining input after each call; a caller goes past an illegal byte it is stopped at, and
// gives up when a call neither consumes nor writes anything.
void run_to_the_end(twin_states &twins, const std::string &input, size_t room,
                    const std::string &where) {
  size_t pos = 0;
  for (size_t calls = 0; calls < input.size() + 64; ++calls) {
    observation seen;
    const std::string diff = twins.convert(std::string_view(input).substr(pos), room, &seen);
    ASSERT_EQ(diff, "") << where << ", call " << calls << " at " << pos;
    pos += seen.consumed;
    if (seen.result != static_cast<size_t>(-1) && pos == input.size())
      break;
    // Without progress, EILSEQ or EINVAL skips one byte: E4 41 stopped at offset 0 goes on at
    // offset 1. Any other outcome, such as too small a room, would only repeat, hence the break.
    if (seen.consumed == 0 && seen.written == 0) {
      if (seen.error != EILSEQ && seen.error != EINVAL)
        break;
      if (pos < input.size())
        ++pos;
    }
    if (pos >= input.size())
      break;
  }
  // The first reset has the tested room, which may be too small for what is still buffered; the
  // second offers 64 bytes for the remainder.
  ASSERT_EQ(twins.reset(room), "") << where << ", reset";
  ASSERT_EQ(twins.reset(64), "") << where << ", second reset";
}

} // namespace fast_path_test
