// The gconv module through glibc's iconv(3), found through GCONV_PATH (ctest sets it to the
// build tree's gconv directory): the same results as glibc's own GB18030 module wherever the
// two agree on the input, chains to other targets and through the module's two directions,
// //TRANSLIT as glibc's modules have it, and conversions on eight threads at once.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *module_name = "GB18030-2000";
constexpr const char *glibc_name = "GB18030";

std::string read_fixture(const std::string &name) {
  std::ifstream file(std::string(ICV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class converter {
public:
  converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv_open ") + from + " to " + to + " failed");
  }
  converter(const converter &) = delete;
  converter &operator=(const converter &) = delete;
  ~converter() { iconv_close(cd_); }
  iconv_t get() const { return cd_; }

private:
  iconv_t cd_;
};

// One iconv(3) call as the trace records it.
struct call_record {
  size_t result;
  int error;
  size_t consumed;
  std::string output;
  bool operator==(const call_record &) const = default;
};

std::ostream &operator<<(std::ostream &os, const call_record &r) {
  os << "{result " << static_cast<long long>(r.result) << ", errno " << r.error << ", consumed "
     << r.consumed << ", output";
  for (const char c : r.output)
    os << ' ' << std::hex << static_cast<unsigned>(static_cast<unsigned char>(c)) << std::dec;
  return os << '}';
}

// Converts input as a program that reads it whole would, with `room` bytes of output per call:
// calls again after E2BIG, stops at any other error or when a call makes no progress, and
// flushes at the end. Returns every call.
std::vector<call_record> conversion_trace(const char *to, const char *from,
                                          const std::string &input, size_t room) {
  const converter cd(to, from);
  std::vector<call_record> trace;
  char *in = const_cast<char *>(input.data());
  size_t in_left = input.size();
  std::string out_area(room, '\0');
  for (;;) {
    char *out = out_area.data();
    size_t out_left = room;
    const size_t before = in_left;
    errno = 0;
    const size_t result = iconv(cd.get(), &in, &in_left, &out, &out_left);
    const int error = result == static_cast<size_t>(-1) ? errno : 0;
    trace.push_back({result, error, before - in_left, out_area.substr(0, room - out_left)});
    const bool progress = before != in_left || out_left != room;
    if (error != E2BIG || !progress)
      break;
  }
  char *out = out_area.data();
  size_t out_left = room;
  const size_t result = iconv(cd.get(), nullptr, nullptr, &out, &out_left);
  trace.push_back({result, result == static_cast<size_t>(-1) ? errno : 0, 0,
                   out_area.substr(0, room - out_left)});
  return trace;
}

// The whole conversion in one buffer large enough for it.
std::string convert_whole(const char *to, const char *from, const std::string &input) {
  const std::vector<call_record> trace = conversion_trace(to, from, input, 8 * input.size() + 16);
  std::string out;
  for (const call_record &r : trace)
    out += r.output;
  return out;
}

// Inputs on which the 2000 edition and glibc's module agree: text of one-, two- and four-byte
// characters of the Basic Multilingual Plane, bytes that begin no character, a lead byte broken
// by a space, four-byte codes past U+FFFF's that no edition maps, and characters cut by the end
// of the input. Left out: four-byte codes of the other planes (glibc maps them, this edition
// does not), the codes the editions map differently, and a lead byte and digit followed by a
// byte that ends the four-byte form early when fewer than four bytes are left (glibc then calls
// the character incomplete, this module illegal).
const std::vector<std::string> agreeing_inputs = {
    "plain ASCII",
    "A\xB0\xA1\xD6\xD0\x81\x30\x8B\x36\xA8\xA6"
    "B",
    "A\x80"
    "B",
    "\xFF"
    "A",
    "A\x81 B\xB0\xA1",
    "\x84\x31\xA5\x30\xB0\xA1",
    "A\xFE\x39\xFE\x39"
    "B",
    "A\x80\x80\xFF\xB0\xA1\x81 C",
    "A\xB0",
    "A\x81",
    "A\x81\x30",
    "A\x81\x30\x8B",
    "\x80\xB0\xA1\x80\xB0",
};

} // namespace

TEST(gconv_iconv, calls_match_glibc_gb18030_where_the_editions_agree) {
  for (const char *to : {"UTF-8", "UTF-8//IGNORE", "UTF-16", "UTF-16//IGNORE"})
    for (const std::string &input : agreeing_inputs)
      for (const size_t room :
           {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{4096}})
        EXPECT_EQ(conversion_trace(to, module_name, input, room),
                  conversion_trace(to, glibc_name, input, room))
            << "to " << to << ", room " << room << ", input " << testing::PrintToString(input);
}

TEST(gconv_iconv, prose_converts_to_the_reference_text) {
  EXPECT_EQ(convert_whole("UTF-8", module_name, read_fixture("prose.gb18030.txt")),
            read_fixture("prose.utf8.txt"));
}

// Other targets chain through glibc's UTF-8 step: the result is the reference UTF-8 text as
// glibc converts it.
TEST(gconv_iconv, other_targets_equal_utf8_converted_by_glibc) {
  const std::string gb = read_fixture("prose.gb18030.txt");
  const std::string utf8 = read_fixture("prose.utf8.txt");
  for (const char *to : {"UTF-16", "UTF-16LE", "UTF-32", "WCHAR_T", "GBK//IGNORE"})
    EXPECT_EQ(convert_whole(to, module_name, gb), convert_whole(to, "UTF-8", utf8)) << to;
}

// One step object serves every conversion: eight threads convert at once, each with its own
// descriptor, in pieces that cut characters, to UTF-8 and through a chain.
TEST(gconv_iconv, eight_threads_convert_at_once) {
  const std::string gb = read_fixture("prose.gb18030.txt");
  const std::string utf8 = read_fixture("prose.utf8.txt");
  const std::string utf16 = convert_whole("UTF-16LE", "UTF-8", utf8);
  // glibc makes the steps of a conversion, and runs gconv_init on them, in the first iconv_open
  // that needs them, under a lock of its own that ThreadSanitizer cannot see. Descriptors held
  // open here, before the threads start, make both conversions' steps once, so that the threads
  // share step objects that were complete before any of them ran.
  const converter keep_utf8("UTF-8", module_name);
  const converter keep_utf16("UTF-16LE", module_name);
  constexpr int thread_count = 8;
  std::vector<std::string> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t)
    threads.emplace_back([&, t] {
      const bool chained = t % 2 == 1;
      const std::string &expected = chained ? utf16 : utf8;
      for (int round = 0; round < 50; ++round) {
        const converter cd(chained ? "UTF-16LE" : "UTF-8", module_name);
        std::string out(expected.size() + 16, '\0');
        char *in = const_cast<char *>(gb.data());
        char *o = out.data();
        size_t out_left = out.size();
        const size_t piece = 7 + static_cast<size_t>(t);
        size_t given = 0; // input bytes handed out so far, a piece at a time
        size_t in_left = 0;
        while (given < gb.size() || in_left > 0) {
          const size_t more = std::min(piece, gb.size() - given);
          given += more;
          in_left += more;
          if (iconv(cd.get(), &in, &in_left, &o, &out_left) == static_cast<size_t>(-1) &&
              (errno != EINVAL || given == gb.size()))
            return;
        }
        out.resize(out.size() - out_left);
        if (out != expected)
          return;
      }
      results[static_cast<size_t>(t)] = "ok";
    });
  for (std::thread &th : threads)
    th.join();
  for (int t = 0; t < thread_count; ++t)
    EXPECT_EQ(results[static_cast<size_t>(t)], "ok") << "thread " << t;
}

namespace {

// UTF-8 inputs on which this module and glibc's agree: characters of one to three bytes, bytes
// that begin no character, a lead byte that the next byte breaks, and characters cut by the end
// of the input. Left out: characters of the other planes (no code in this edition; glibc writes
// four-byte codes for them) and the forms that a lenient reader takes as characters.
const std::vector<std::string> agreeing_utf8_inputs = {
    "plain ASCII",
    "A\xE5\x95\x8A\xE4\xB8\xAD\xC3\xA4\xE2\x82\xAC"
    "B",
    "A\x80"
    "B",
    "\xFF"
    "A",
    "A\xE4"
    "B\xE5\x95\x8A",
    "A\xE5\x95",
    "A\xC3",
    "\x80\xE5\x95\x8A\xBF\xE5",
};

} // namespace

TEST(gconv_iconv, reverse_calls_match_glibc_gb18030_where_they_agree) {
  for (const char *to_suffix : {"", "//IGNORE"})
    for (const std::string &input : agreeing_utf8_inputs)
      for (const size_t room : {size_t{1}, size_t{2}, size_t{4}, size_t{5}, size_t{4096}}) {
        const std::string to_module = std::string(module_name) + to_suffix;
        const std::string to_glibc = std::string(glibc_name) + to_suffix;
        EXPECT_EQ(conversion_trace(to_module.c_str(), "UTF-8", input, room),
                  conversion_trace(to_glibc.c_str(), "UTF-8", input, room))
            << "to " << to_module << ", room " << room << ", input "
            << testing::PrintToString(input);
      }
}

TEST(gconv_iconv, prose_converts_back_from_utf8_and_utf16) {
  const std::string gb = read_fixture("prose.gb18030.txt");
  const std::string utf8 = read_fixture("prose.utf8.txt");
  EXPECT_EQ(convert_whole(module_name, "UTF-8", utf8), gb);
  EXPECT_EQ(convert_whole(module_name, "UTF-16", convert_whole("UTF-16", "UTF-8", utf8)), gb);
}

// A character with no code in this edition stops the conversion at its first byte, wherever it
// lies in a long input, with everything before it written; under //IGNORE it is skipped.
TEST(gconv_iconv, character_without_a_code_stops_the_conversion_where_it_lies) {
  const std::string gb = read_fixture("prose.gb18030.txt");
  const std::string utf8 = read_fixture("prose.utf8.txt");
  const std::string smiley = "\xF0\x9F\x98\x80";
  size_t tried = 0;
  for (size_t at = 0; at <= utf8.size(); at += 97) {
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
      ++at; // a character boundary
    const std::string input = utf8.substr(0, at) + smiley + utf8.substr(at);
    const std::vector<call_record> stop = conversion_trace(module_name, "UTF-8", input, 16384);
    ASSERT_GE(stop.size(), 1u);
    EXPECT_EQ(stop[0].result, static_cast<size_t>(-1)) << at;
    EXPECT_EQ(stop[0].error, EILSEQ) << at;
    EXPECT_EQ(stop[0].consumed, at) << at;
    EXPECT_EQ(stop[0].output, convert_whole(glibc_name, "UTF-8", utf8.substr(0, at))) << at;
    const std::string skipping = std::string(module_name) + "//IGNORE";
    EXPECT_EQ(convert_whole(skipping.c_str(), "UTF-8", input), gb) << at;
    ++tried;
  }
  EXPECT_GT(tried, 50u);
}

// Under //IGNORE a text full of such characters (one after every character of the prose)
// converts to the prose.
TEST(gconv_iconv, text_full_of_characters_without_a_code_is_skipped_under_ignore) {
  const std::string utf8 = read_fixture("prose.utf8.txt");
  std::string input;
  for (size_t i = 0; i < utf8.size(); ++i) {
    input += utf8[i];
    const bool ends_character =
        i + 1 == utf8.size() || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80;
    if (ends_character)
      input += "\xF0\x9F\x98\x80";
  }
  const std::string skipping = std::string(module_name) + "//IGNORE";
  EXPECT_EQ(convert_whole(skipping.c_str(), "UTF-8", input), read_fixture("prose.gb18030.txt"));
}

// GB18030-2000 to GB18030-2000, the identity that validates a file, chains the module's two
// directions: call for call what glibc's module does from GB18030 to GB18030, and the prose
// comes back as it was.
TEST(gconv_iconv, identity_calls_match_glibc_gb18030) {
  for (const char *suffix : {"", "//IGNORE"})
    for (const std::string &input : agreeing_inputs)
      for (const size_t room : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{4096}}) {
        const std::string to_module = std::string(module_name) + suffix;
        const std::string to_glibc = std::string(glibc_name) + suffix;
        EXPECT_EQ(conversion_trace(to_module.c_str(), module_name, input, room),
                  conversion_trace(to_glibc.c_str(), glibc_name, input, room))
            << "to " << to_module << ", room " << room << ", input "
            << testing::PrintToString(input);
      }
  const std::string gb = read_fixture("prose.gb18030.txt");
  EXPECT_EQ(convert_whole(module_name, module_name, gb), gb);
}

// //TRANSLIT reaches a step from the first one of the chain that reads glibc's INTERNAL form
// on: from UTF-16 (which glibc reads into INTERNAL and writes to UTF-8 before this module's
// step), a character of another plane becomes a question mark, call for call as glibc's GBK
// module makes it, on text whose characters both encodings write alike. The other way, glibc's
// ASCII step transliterates what the module's step hands it.
TEST(gconv_iconv, translit_writes_question_marks_as_glibc_does) {
  const std::string smiley = "\xF0\x9F\x98\x80";
  for (const std::string &utf8 :
       {"A" + smiley + "B", smiley + smiley, "\xE5\x95\x8A" + smiley + "\xE4\xB8\xAD" + smiley}) {
    const std::string utf16 = convert_whole("UTF-16LE", "UTF-8", utf8);
    for (const size_t room : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}})
      EXPECT_EQ(conversion_trace("GB18030-2000//TRANSLIT", "UTF-16LE", utf16, room),
                conversion_trace("GBK//TRANSLIT", "UTF-16LE", utf16, room))
          << "room " << room << ", input " << testing::PrintToString(utf8);
  }
  const std::string gb = "A\xB0\xA1\x81\x30\x8A\x31"
                         "B";
  for (const size_t room : {size_t{1}, size_t{2}, size_t{4096}})
    EXPECT_EQ(conversion_trace("ASCII//TRANSLIT", module_name, gb, room),
              conversion_trace("ASCII//TRANSLIT", glibc_name, gb, room))
        << "room " << room;
}

// The 2005 and 2022 editions map every plane: emoji and Extension B in prose convert both ways
// call for call as glibc's module converts them (which maps every plane too), with rooms that end
// inside a four-byte form, and come back as they were.
TEST(gconv_iconv, editions_with_every_plane_convert_the_other_planes_both_ways) {
  // The prose's first 600 bytes less the last character that begins in them, which they may cut.
  std::string prose = read_fixture("prose.utf8.txt").substr(0, 600);
  while ((static_cast<unsigned char>(prose.back()) & 0xC0) == 0x80)
    prose.pop_back();
  prose.pop_back();
  const std::string other_planes = "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80\xF0\xA1\xB5\x93"
                                   "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\xE4\xB8\xAD"
                                   "a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string text = other_planes + prose + other_planes + "\n";
  const std::string gb = convert_whole(glibc_name, "UTF-8", text);
  for (const char *edition : {"GB18030-2005", "GB18030-2022"}) {
    for (const size_t room : {size_t{4}, size_t{5}, size_t{6}, size_t{7}, size_t{4096}}) {
      EXPECT_EQ(conversion_trace(edition, "UTF-8", text, room),
                conversion_trace(glibc_name, "UTF-8", text, room))
          << edition << ", room " << room;
      EXPECT_EQ(conversion_trace("UTF-8", edition, gb, room),
                conversion_trace("UTF-8", glibc_name, gb, room))
          << edition << ", room " << room;
    }
    EXPECT_EQ(convert_whole("UTF-8", edition, convert_whole(edition, "UTF-8", text)), text)
        << edition;
  }
}

// The names give the editions: A8BC is U+E7C7 in the 2000 edition and U+1E3F in the others, and
// U+FE10 has a two-byte code only in the 2022 edition.
TEST(gconv_iconv, each_name_converts_with_its_own_edition) {
  EXPECT_EQ(convert_whole("UTF-8", module_name, "\xA8\xBC"), "\xEE\x9F\x87");
  EXPECT_EQ(convert_whole("UTF-8", "GB18030-2005", "\xA8\xBC"), "\xE1\xB8\xBF");
  EXPECT_EQ(convert_whole("UTF-8", "GB18030-2022", "\xA8\xBC"), "\xE1\xB8\xBF");
  EXPECT_EQ(convert_whole("GB18030-2005", "UTF-8", "\xEF\xB8\x90"), "\x84\x31\x82\x36");
  EXPECT_EQ(convert_whole("GB18030-2022", "UTF-8", "\xEF\xB8\x90"), "\xA6\xD9");
  EXPECT_EQ(convert_whole("UTF-8", "GB18030-2022", "\xA6\xD9"), "\xEF\xB8\x90");
}
