// The gconv module's entry points called as glibc calls them, on steps and step data made here:
// the statuses, pointers and counts of <gconv.h>, a chain to a next step that takes only part of
// a round, and the per-conversion state that must stay untouched.
#include <dlfcn.h>
#include <gconv.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bit of __flags that the module sets when it skipped illegal input under //IGNORE.
constexpr int skipped_illegal_input_bit = 1 << 30;

// GB18030 bytes and their UTF-8: "A", U+554A (B0 A1), U+00E4 (81 30 8A 31), "B".
const std::string gb_text = "A\xB0\xA1\x81\x30\x8A\x31"
                            "B";
const std::string utf8_text = "A\xE5\x95\x8A\xC3\xA4"
                              "B";

// The module file, loaded once, and its three entry points.
struct gconv_module {
  __gconv_init_fct init;
  __gconv_fct convert;
  __gconv_end_fct end;

  static const gconv_module &get() {
    static const gconv_module m = [] {
      void *const handle = dlopen(ICV_TEST_GCONV_MODULE, RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr)
        throw std::runtime_error(dlerror());
      gconv_module loaded{};
      loaded.init = reinterpret_cast<__gconv_init_fct>(dlsym(handle, "gconv_init"));
      loaded.convert = reinterpret_cast<__gconv_fct>(dlsym(handle, "gconv"));
      loaded.end = reinterpret_cast<__gconv_end_fct>(dlsym(handle, "gconv_end"));
      if (loaded.init == nullptr || loaded.convert == nullptr || loaded.end == nullptr)
        throw std::runtime_error("an entry point is missing");
      return loaded;
    }();
    return m;
  }
};

// What a next step in a chain saw and how it answers: it takes at most `limit` bytes of every
// round and returns __GCONV_FULL_OUTPUT when it took less than it was given.
struct next_step_record {
  size_t limit = static_cast<size_t>(-1);
  std::string taken;
  int calls = 0;
  int flushes = 0;
};
next_step_record next_record;

int next_step(__gconv_step *, __gconv_step_data *, const unsigned char **inptrp,
              const unsigned char *inend, unsigned char **, size_t *, int do_flush, int) {
  ++next_record.calls;
  if (do_flush != 0) {
    ++next_record.flushes;
    return __GCONV_OK;
  }
  const size_t given = static_cast<size_t>(inend - *inptrp);
  const size_t take = given < next_record.limit ? given : next_record.limit;
  next_record.taken.append(reinterpret_cast<const char *>(*inptrp), take);
  *inptrp += take;
  return take < given ? __GCONV_FULL_OUTPUT : __GCONV_EMPTY_INPUT;
}

// A step of the module between given names, followed by a step whose function is next_step,
// with an output buffer of `room` bytes for the module's step. The per-conversion state is
// filled with a pattern that no call may change.
class step_chain {
public:
  step_chain(const char *from, const char *to, size_t room, int flags)
      : from_(from), to_(to), buffer_(room + guard_bytes, '\x5A') {
    steps_[0].__from_name = from_.data();
    steps_[0].__to_name = to_.data();
    steps_[1].__fct = next_step;
    data_[0].__outbuf = out_begin();
    data_[0].__outbufend = out_begin() + room;
    data_[0].__flags = flags;
    data_[0].__statep = &data_[0].__state;
    std::memset(&data_[0].__state, 0xA5, sizeof data_[0].__state);
    data_[1].__flags = __GCONV_IS_LAST;
    next_record = next_step_record{};
  }

  int init() { return gconv_module::get().init(&steps_[0]); }
  void end() { gconv_module::get().end(&steps_[0]); }
  __gconv_step &step() { return steps_[0]; }
  __gconv_step &next() { return steps_[1]; }
  __gconv_step_data &data() { return data_[0]; }

  // One call on the input from `offset`; returns the status and leaves the consumed bytes in
  // consumed.
  int convert(const std::string &input, size_t *irreversible, size_t offset = 0) {
    const auto *const begin = reinterpret_cast<const unsigned char *>(input.data());
    const unsigned char *in = begin + offset;
    const int status = gconv_module::get().convert(&steps_[0], &data_[0], &in, begin + input.size(),
                                                   nullptr, irreversible, 0, 0);
    consumed = static_cast<size_t>(in - begin) - offset;
    return status;
  }

  int flush() {
    return gconv_module::get().convert(&steps_[0], &data_[0], nullptr, nullptr, nullptr, nullptr, 1,
                                       0);
  }

  // What the last step wrote into its buffer.
  std::string written() const {
    return std::string(reinterpret_cast<const char *>(buffer_.data()),
                       static_cast<size_t>(data_[0].__outbuf - out_begin()));
  }
  bool guard_intact() const {
    const size_t room = static_cast<size_t>(data_[0].__outbufend - out_begin());
    return buffer_.find_first_not_of('\x5A', room) == std::string::npos;
  }
  bool state_untouched() const {
    const auto *const bytes = reinterpret_cast<const unsigned char *>(&data_[0].__state);
    for (size_t i = 0; i < sizeof data_[0].__state; ++i)
      if (bytes[i] != 0xA5)
        return false;
    return true;
  }

  size_t consumed = 0;

private:
  static constexpr size_t guard_bytes = 16;
  unsigned char *out_begin() { return reinterpret_cast<unsigned char *>(buffer_.data()); }
  const unsigned char *out_begin() const {
    return reinterpret_cast<const unsigned char *>(buffer_.data());
  }

  std::string from_;
  std::string to_;
  std::string buffer_;
  __gconv_step steps_[2]{};
  __gconv_step_data data_[2]{};
};

constexpr const char *gb18030_name = "GB18030-2000//";
constexpr const char *utf8_name = "ISO-10646/UTF8/";

} // namespace

// Both module lines: the step's names, the bytes of one character on each side (GB18030: one to
// four; UTF-8: one to three for the characters this edition maps, up to four when read).
TEST(gconv_step, init_describes_the_direction_of_each_module_line) {
  struct direction {
    const char *from;
    const char *to;
    int max_from;
    int max_to;
  };
  for (const direction &d :
       {direction{gb18030_name, utf8_name, 4, 3}, direction{utf8_name, gb18030_name, 4, 4}}) {
    step_chain chain(d.from, d.to, 64, __GCONV_IS_LAST);
    ASSERT_EQ(chain.init(), __GCONV_OK) << d.from;
    EXPECT_EQ(chain.step().__min_needed_from, 1) << d.from;
    EXPECT_EQ(chain.step().__max_needed_from, d.max_from) << d.from;
    EXPECT_EQ(chain.step().__min_needed_to, 1) << d.from;
    EXPECT_EQ(chain.step().__max_needed_to, d.max_to) << d.from;
    EXPECT_EQ(chain.step().__stateful, 0) << d.from;
    EXPECT_NE(chain.step().__data, nullptr) << d.from;
    chain.end();
    EXPECT_EQ(chain.step().__data, nullptr) << d.from;
  }
}

TEST(gconv_step, init_refuses_names_of_no_direction) {
  for (const auto &[from, to] : std::vector<std::pair<const char *, const char *>>{
           {gb18030_name, "INTERNAL"}, {"GB18030//", utf8_name}, {"gb18030-2000//", utf8_name}}) {
    step_chain chain(from, to, 64, __GCONV_IS_LAST);
    EXPECT_EQ(chain.init(), __GCONV_NOCONV) << from << " to " << to;
  }
}

TEST(gconv_step, last_step_converts_everything_and_reports_empty_input) {
  step_chain chain(gb18030_name, utf8_name, 64, __GCONV_IS_LAST);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  size_t irreversible = 0;
  EXPECT_EQ(chain.convert(gb_text, &irreversible), __GCONV_EMPTY_INPUT);
  EXPECT_EQ(chain.consumed, gb_text.size());
  EXPECT_EQ(chain.written(), utf8_text);
  EXPECT_EQ(irreversible, 0u);
  EXPECT_TRUE(chain.state_untouched());
  EXPECT_EQ(chain.data().__flags & skipped_illegal_input_bit, 0);
}

// A character cut by the end of the input stays there, whole, for the next call: the input
// pointer is left at its first byte and nothing of it is kept in the state.
TEST(gconv_step, cut_character_is_incomplete_input_at_its_first_byte) {
  for (const std::string &cut : {std::string("\xB0"), std::string("\x81"), std::string("\x81\x30"),
                                 std::string("\x81\x30\x8B")}) {
    step_chain chain(gb18030_name, utf8_name, 64, __GCONV_IS_LAST);
    ASSERT_EQ(chain.init(), __GCONV_OK);
    size_t irreversible = 0;
    EXPECT_EQ(chain.convert("A" + cut, &irreversible), __GCONV_INCOMPLETE_INPUT);
    EXPECT_EQ(chain.consumed, 1u);
    EXPECT_EQ(chain.written(), "A");
    EXPECT_TRUE(chain.state_untouched());
  }
}

// Full output comes before the first character that does not fit whole, at every room.
TEST(gconv_step, full_output_before_a_character_that_does_not_fit) {
  // The input bytes consumed and the UTF-8 bytes written after each whole character.
  const std::vector<std::pair<size_t, size_t>> boundaries = {{0, 0}, {1, 1}, {3, 4}, {7, 6}};
  for (size_t room = 0; room < utf8_text.size(); ++room) {
    step_chain chain(gb18030_name, utf8_name, room, __GCONV_IS_LAST);
    ASSERT_EQ(chain.init(), __GCONV_OK);
    size_t irreversible = 0;
    EXPECT_EQ(chain.convert(gb_text, &irreversible), __GCONV_FULL_OUTPUT) << room;
    std::pair<size_t, size_t> expected{};
    for (const auto &b : boundaries)
      if (b.second <= room)
        expected = b;
    EXPECT_EQ(chain.consumed, expected.first) << room;
    EXPECT_EQ(chain.written(), utf8_text.substr(0, expected.second)) << room;
    EXPECT_TRUE(chain.guard_intact()) << room;
  }
}

// A row of the table of last-step calls: input, output room and flags against the status, the
// input consumed, the output, the units skipped and counted, and the characters written as a
// question mark and counted.
struct step_case {
  const char *name;
  std::string input;
  size_t room;
  int flags;
  bool with_count; // glibc's internal callers pass no count, and then nothing may be skipped
  int status;
  size_t consumed;
  std::string written;
  size_t skipped;
  size_t replaced = 0;
};

static void run_step_cases(const char *from, const char *to, const std::vector<step_case> &cases) {
  for (const step_case &c : cases) {
    step_chain chain(from, to, c.room, c.flags);
    ASSERT_EQ(chain.init(), __GCONV_OK);
    size_t irreversible = 5;
    EXPECT_EQ(chain.convert(c.input, c.with_count ? &irreversible : nullptr), c.status) << c.name;
    EXPECT_EQ(chain.consumed, c.consumed) << c.name;
    EXPECT_EQ(chain.written(), c.written) << c.name;
    EXPECT_EQ(irreversible, 5 + c.skipped + c.replaced) << c.name;
    EXPECT_EQ((chain.data().__flags & skipped_illegal_input_bit) != 0, c.skipped != 0) << c.name;
    EXPECT_TRUE(chain.state_untouched()) << c.name;
    EXPECT_TRUE(chain.guard_intact()) << c.name;
  }
}

// Without //IGNORE the call stops at the illegal unit. With it, every unit is skipped and
// counted, the input is used up and the status says that something was skipped; a status that
// stops the call wins over the skip. The units: a byte that begins no character, a lead byte
// with the space that broke it, and a four-byte code past the Basic Multilingual Plane.
TEST(gconv_step, illegal_input_under_each_policy) {
  constexpr int last = __GCONV_IS_LAST;
  constexpr int ignore = __GCONV_IS_LAST | __GCONV_IGNORE_ERRORS;
  const std::string units = "A\x80"
                            "B\x81 C\x90\x30\x81\x30"
                            "D";
  const std::vector<step_case> cases = {
      {"stop at the unit",
       "A\x80"
       "B",
       64, last, true, __GCONV_ILLEGAL_INPUT, 1, "A", 0},
      {"skip every unit", units, 64, ignore, true, __GCONV_ILLEGAL_INPUT, units.size(), "ABCD", 3},
      {"cut character after a skip",
       "A\xFF"
       "B\xB0",
       64, ignore, true, __GCONV_INCOMPLETE_INPUT, 3, "AB", 1},
      {"full buffer after a skip",
       "A\xFF"
       "BC",
       2, ignore, true, __GCONV_FULL_OUTPUT, 3, "AB", 1},
      {"no count, no skip",
       "A\x80"
       "B",
       64, ignore, false, __GCONV_ILLEGAL_INPUT, 1, "A", 0},
  };
  run_step_cases(gb18030_name, utf8_name, cases);
}

// UTF-8 in: a character with no GB18030 code in this edition (U+1F600) stops the call at its
// first byte as illegal input does, or is skipped and counted under //IGNORE; a broken lead
// byte is a unit of its own (the maximal subpart), and the "A" after it stays.
TEST(gconv_step, reverse_direction_under_each_policy) {
  constexpr int last = __GCONV_IS_LAST;
  constexpr int ignore = __GCONV_IS_LAST | __GCONV_IGNORE_ERRORS;
  const std::string smiley = "A\xF0\x9F\x98\x80"
                             "B";
  const std::vector<step_case> cases = {
      {"every character", utf8_text, 64, last, true, __GCONV_EMPTY_INPUT, utf8_text.size(), gb_text,
       0},
      {"stop at a character with no code", smiley, 64, last, true, __GCONV_ILLEGAL_INPUT, 1, "A",
       0},
      {"skip it", smiley, 64, ignore, true, __GCONV_ILLEGAL_INPUT, smiley.size(), "AB", 1},
      {"broken lead byte",
       "A\xE4"
       "A",
       64, ignore, true, __GCONV_ILLEGAL_INPUT, 3, "AA", 1},
      {"cut character", "A\xE5\x95", 64, last, true, __GCONV_INCOMPLETE_INPUT, 1, "A", 0},
      {"full before a four-byte code", "A\xC3\xA4", 4, last, true, __GCONV_FULL_OUTPUT, 1, "A", 0},
  };
  run_step_cases(utf8_name, gb18030_name, cases);
}

TEST(gconv_step, errno_of_the_caller_is_unchanged) {
  step_chain chain(gb18030_name, utf8_name, 2, __GCONV_IS_LAST);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  size_t irreversible = 0;
  for (const std::string &input : {gb_text, std::string("\x80"), std::string("\xB0")}) {
    errno = 12345;
    (void)chain.convert(input, &irreversible);
    EXPECT_EQ(errno, 12345);
  }
}

// In a chain, every round goes to the next step; rounds continue while it takes them whole.
TEST(gconv_step, chain_hands_every_round_to_the_next_step) {
  const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 100; ++i)
      s += gb_text;
    return s;
  }();
  step_chain chain(gb18030_name, utf8_name, 16, 0);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  size_t irreversible = 0;
  EXPECT_EQ(chain.convert(long_text, &irreversible), __GCONV_EMPTY_INPUT);
  EXPECT_EQ(chain.consumed, long_text.size());
  std::string expected;
  for (int i = 0; i < 100; ++i)
    expected += utf8_text;
  EXPECT_EQ(next_record.taken, expected);
  EXPECT_GT(next_record.calls, 1);
  EXPECT_TRUE(chain.guard_intact());
}

// When the next step takes only part of a round, the input pointer shows exactly the characters
// whose output it took, for every amount it takes.
TEST(gconv_step, chain_input_matches_what_the_next_step_took) {
  const std::vector<std::pair<size_t, size_t>> boundaries = {{1, 1}, {4, 3}, {6, 7}};
  for (const auto &[taken, consumed] : boundaries) {
    step_chain chain(gb18030_name, utf8_name, 64, 0);
    ASSERT_EQ(chain.init(), __GCONV_OK);
    next_record.limit = taken;
    size_t irreversible = 0;
    EXPECT_EQ(chain.convert(gb_text, &irreversible), __GCONV_FULL_OUTPUT) << taken;
    EXPECT_EQ(chain.consumed, consumed) << taken;
    EXPECT_EQ(next_record.taken, utf8_text.substr(0, taken));
  }
}

// Skipped units count once, and only those before the last character that went through: the
// units after it are left for the next call, as a full buffer leaves them.
TEST(gconv_step, chain_counts_the_skips_of_the_input_that_went_through) {
  step_chain chain(gb18030_name, utf8_name, 64, __GCONV_IGNORE_ERRORS);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  next_record.limit = 2;
  size_t irreversible = 0;
  EXPECT_EQ(chain.convert("A\x80"
                          "B\xFF"
                          "C\x80",
                          &irreversible),
            __GCONV_FULL_OUTPUT);
  EXPECT_EQ(chain.consumed, 3u);
  EXPECT_EQ(next_record.taken, "AB");
  EXPECT_EQ(irreversible, 1u);
}

TEST(gconv_step, flush_passes_down_the_chain) {
  step_chain chain(gb18030_name, utf8_name, 64, 0);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  EXPECT_EQ(chain.flush(), __GCONV_OK);
  EXPECT_EQ(next_record.flushes, 1);
  EXPECT_TRUE(chain.state_untouched());

  step_chain last(gb18030_name, utf8_name, 64, __GCONV_IS_LAST);
  ASSERT_EQ(last.init(), __GCONV_OK);
  EXPECT_EQ(last.flush(), __GCONV_OK);
  EXPECT_EQ(next_record.flushes, 0);
}

// A next step that glibc loaded from a file has a mangled function pointer, which only glibc can
// call: the module refuses the chain instead of jumping through it.
TEST(gconv_step, next_step_loaded_from_a_file_is_never_called) {
  step_chain chain(gb18030_name, utf8_name, 64, 0);
  ASSERT_EQ(chain.init(), __GCONV_OK);
  int loaded_object = 0;
  chain.next().__shlib_handle = reinterpret_cast<__gconv_loaded_object *>(&loaded_object);
  size_t irreversible = 0;
  EXPECT_EQ(chain.convert(gb_text, &irreversible), __GCONV_ILLEGAL_DESCRIPTOR);
  EXPECT_EQ(chain.consumed, 0u);
  EXPECT_EQ(chain.flush(), __GCONV_ILLEGAL_DESCRIPTOR);
  EXPECT_EQ(next_record.calls, 0);
}

// GB18030-2000 to GB18030-2000 as glibc chains it: two steps of the module, both from the one
// loaded object of its file, the second one last. The first calls the second directly (never
// through the function pointer, which glibc keeps mangled) for every round of a small buffer.
TEST(gconv_step, next_step_of_the_module_itself_is_called_directly) {
  int loaded_object = 0;
  auto *const object = reinterpret_cast<__gconv_loaded_object *>(&loaded_object);
  std::string from_gb = gb18030_name, to_utf8 = utf8_name, from_utf8 = utf8_name,
              to_gb = gb18030_name;
  __gconv_step steps[2]{};
  steps[0].__from_name = from_gb.data();
  steps[0].__to_name = to_utf8.data();
  steps[1].__from_name = from_utf8.data();
  steps[1].__to_name = to_gb.data();
  for (__gconv_step &s : steps) {
    s.__shlib_handle = object;
    ASSERT_EQ(gconv_module::get().init(&s), __GCONV_OK);
  }
  std::string between(16, '\0');
  std::string out(1024, '\0');
  __gconv_step_data data[2]{};
  data[0].__outbuf = reinterpret_cast<unsigned char *>(between.data());
  data[0].__outbufend = data[0].__outbuf + between.size();
  data[1].__outbuf = reinterpret_cast<unsigned char *>(out.data());
  data[1].__outbufend = data[1].__outbuf + out.size();
  data[1].__flags = __GCONV_IS_LAST;

  std::string input;
  for (int i = 0; i < 100; ++i)
    input += gb_text;
  const auto *const begin = reinterpret_cast<const unsigned char *>(input.data());
  const unsigned char *in = begin;
  size_t irreversible = 0;
  EXPECT_EQ(gconv_module::get().convert(&steps[0], &data[0], &in, begin + input.size(), nullptr,
                                        &irreversible, 0, 0),
            __GCONV_EMPTY_INPUT);
  EXPECT_EQ(in, begin + input.size());
  EXPECT_EQ(out.substr(0, static_cast<size_t>(data[1].__outbuf -
                                              reinterpret_cast<unsigned char *>(out.data()))),
            input);
  EXPECT_GT(data[1].__invocation_counter, 1);
  EXPECT_EQ(irreversible, 0u);
  EXPECT_EQ(
      gconv_module::get().convert(&steps[0], &data[0], nullptr, nullptr, nullptr, nullptr, 1, 0),
      __GCONV_OK);
  for (__gconv_step &s : steps)
    gconv_module::get().end(&s);
}

// //TRANSLIT (which glibc gives the steps from the first one that reads its INTERNAL form on)
// writes a character with no code in the target as a question mark, counted as irreversible but
// not as skipped; it wins over //IGNORE for such a character, and an illegal unit still stops
// the call or is skipped. Without a count (glibc's internal callers) nothing is replaced.
TEST(gconv_step, translit_writes_a_question_mark_for_a_character_without_a_code) {
  constexpr int translit = __GCONV_IS_LAST | __GCONV_TRANSLIT;
  constexpr int both = translit | __GCONV_IGNORE_ERRORS;
  const std::string smiley = "\xF0\x9F\x98\x80";
  const std::string text = "A" + smiley + "B" + smiley + smiley + "\xE5\x95\x8A";
  const std::string marked = "A?B??\xB0\xA1";
  const std::vector<step_case> cases = {
      {"every such character", text, 64, translit, true, __GCONV_EMPTY_INPUT, text.size(), marked,
       0, 3},
      {"full before a question mark", text, 1, translit, true, __GCONV_FULL_OUTPUT, 1, "A", 0, 0},
      {"full after one", text, 2, translit, true, __GCONV_FULL_OUTPUT, 5, "A?", 0, 1},
      {"full before a character after them", text, 6, translit, true, __GCONV_FULL_OUTPUT, 14,
       "A?B??", 0, 3},
      {"no count", text, 64, translit, false, __GCONV_ILLEGAL_INPUT, 1, "A", 0, 0},
      {"question mark over ignore", text, 64, both, true, __GCONV_EMPTY_INPUT, text.size(), marked,
       0, 3},
      {"illegal unit stops", "A\x80" + smiley, 64, translit, true, __GCONV_ILLEGAL_INPUT, 1, "A", 0,
       0},
      {"illegal unit skipped", "A\x80" + smiley, 64, both, true, __GCONV_ILLEGAL_INPUT, 6, "A?", 1,
       1},
  };
  run_step_cases(utf8_name, gb18030_name, cases);
}
