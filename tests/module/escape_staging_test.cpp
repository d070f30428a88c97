// Escapes and other runs of several writes that do not fit: the call fails with E2BIG and writes
// nothing at all, not even to the room after what it reports. The room lies on a read-only page,
// where any store faults; a room that takes the run gets it whole, with the bytes after it on
// that page again.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/mman.h>

#include "tests/module/loaded_module.h"
#include "tests/support/guarded_area.h"

using namespace icv_host;

namespace {

const module &utf8_gb18030() {
  static const module m = module::load_file(ICV_TEST_REVERSE_MODULE_PATH);
  return m;
}

struct staging_case {
  const char *name;
  const module &(*pair)();
  int flags;
  std::string input;
  std::string written; // one run, all or nothing: what the call writes into a room that takes it
};

const staging_case cases[] = {
    {"a byte that begins no character", gb18030_utf8, CONV_HEX_ILLEGAL, "\x80", "IL--80"},
    {"a lead byte and a space", gb18030_utf8, CONV_HEX_ILLEGAL, "\x81 ", "IL--81IL--20"},
    {"an unmapped four-byte code", gb18030_utf8, CONV_HEX_ILLEGAL, "\x84\x31\xA5\x30",
     "IL--84IL--31IL--A5IL--30"},
    {"a character without a GB18030 code", utf8_gb18030, CONV_HEX_NON_ID, "\xF0\x9F\x98\x80",
     "NI--F0NI--9FNI--98NI--80"},
};

TEST(escape_staging, a_run_that_does_not_fit_writes_nothing_into_the_room) {
  const icv_support::guarded_area area(4096, PROT_READ);
  for (const staging_case &c : cases) {
    for (size_t room = 0; room < c.written.size(); ++room) {
      handle h(c.pair(), c.flags);
      const char *in = c.input.data();
      size_t in_left = c.input.size();
      // The whole room is on the read-only page.
      char *out = reinterpret_cast<char *>(area.at(0));
      size_t out_left = room;
      const call_result r = h.convert(&in, &in_left, &out, &out_left);
      EXPECT_TRUE(r.failed()) << c.name << ", room " << room;
      EXPECT_EQ(r.error, E2BIG) << c.name << ", room " << room;
      EXPECT_EQ(in_left, c.input.size()) << c.name << ", room " << room;
      EXPECT_EQ(out_left, room) << c.name << ", room " << room;
      EXPECT_EQ(out, reinterpret_cast<char *>(area.at(0))) << c.name;
    }
    // A room that takes the run, then ten bytes on the read-only page.
    handle h(c.pair(), c.flags);
    const char *in = c.input.data();
    size_t in_left = c.input.size();
    char *const start = reinterpret_cast<char *>(area.at(c.written.size()));
    char *out = start;
    size_t out_left = c.written.size() + 10;
    const call_result r = h.convert(&in, &in_left, &out, &out_left);
    EXPECT_FALSE(r.failed()) << c.name << ": errno " << r.error;
    EXPECT_EQ(std::string(start, out), c.written) << c.name;
    EXPECT_EQ(out_left, 10U) << c.name;
  }
  EXPECT_TRUE(area.guard_intact());
}

TEST(escape_staging, a_held_escape_that_the_reset_cannot_write_stays_held) {
  // "IL--4" is held under restoration until the call that can tell whether an escape follows;
  // the reset writes it, or, with too little room, nothing.
  const icv_support::guarded_area area(4096, PROT_READ);
  handle h(gb18030_utf8(), CONV_UNHEX_ILLEGAL);
  const std::string held = "IL--4";
  const char *in = held.data();
  size_t in_left = held.size();
  char first[16];
  char *out = first;
  size_t out_left = sizeof first;
  ASSERT_FALSE(h.convert(&in, &in_left, &out, &out_left).failed());
  ASSERT_EQ(out, first);
  for (size_t room = 0; room < held.size(); ++room) {
    out = reinterpret_cast<char *>(area.at(0));
    out_left = room;
    const call_result r = h.reset(&out, &out_left);
    EXPECT_TRUE(r.failed()) << "room " << room;
    EXPECT_EQ(r.error, E2BIG) << "room " << room;
    EXPECT_EQ(out_left, room);
  }
  char *const start = reinterpret_cast<char *>(area.at(held.size()));
  out = start;
  out_left = held.size() + 10;
  ASSERT_FALSE(h.reset(&out, &out_left).failed());
  EXPECT_EQ(std::string(start, out), held);
  EXPECT_TRUE(area.guard_intact());
}

} // namespace
