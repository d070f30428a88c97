// Files that a careless or hostile user hands the converter: empty, not a file, unreadable,
// megabytes of random bytes, one endless line, cut inside a character, nothing but escapes,
// written to a full device or a closed pipe, or onto themselves. Each ends with its documented
// message and exit status, leaves its input as it was, and leaves no partial output where -o
// promised a complete one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "icv_process.h"
#include "reported_units.h"
#include "tests/support/gb18030_random_text.h"
#include "tests/support/gb18030_reference.h"

namespace {

using icv_test::files_in;
using icv_test::output_target;
using icv_test::read_file;
using icv_test::run_icv;

const std::string sample_gb = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

// An illegal unit as the converter reports it, found by the reference reading of GB18030.
struct reference_unit {
  std::size_t offset;
  std::size_t length;
  std::uint64_t line;
  std::uint64_t column;
  std::string kind;
};

// The length of the character or illegal unit at i, and the unit's kind ("" for a character).
std::pair<std::size_t, std::string> next_unit(const std::string &s, std::size_t i) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(s.data());
  const gb18030_reference::unit u = gb18030_reference::unit_at(bytes + i, s.size() - i);
  return {u.length, icv_test::reported_kind(u)};
}

std::vector<reference_unit> illegal_units(const std::string &s) {
  std::vector<reference_unit> units;
  std::uint64_t line = 1;
  std::uint64_t column = 1;
  for (std::size_t i = 0; i < s.size();) {
    const auto [length, kind] = next_unit(s, i);
    if (!kind.empty())
      units.push_back({i, length, line, column, kind});
    if (kind.empty() && s[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += length;
  }
  return units;
}

std::size_t bytes_in(const std::vector<reference_unit> &units) {
  std::size_t n = 0;
  for (const reference_unit &u : units)
    n += u.length;
  return n;
}

// The --report and --check lines for the units of a file.
std::string report_of(const std::string &name, const std::string &input,
                      const std::vector<reference_unit> &units) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const reference_unit &u : units) {
    text += name + ":" + std::to_string(u.line) + ":" + std::to_string(u.column) + ": position " +
            std::to_string(u.offset) + ":";
    for (std::size_t k = 0; k < u.length; ++k) {
      const auto b = static_cast<unsigned char>(input[u.offset + k]);
      text += ' ';
      text += digits[b >> 4];
      text += digits[b & 0xF];
    }
    text += ": " + u.kind + "\n";
  }
  return text;
}

// The input with its illegal units taken out.
std::string without_units(const std::string &input, const std::vector<reference_unit> &units) {
  std::string clean;
  std::size_t from = 0;
  for (const reference_unit &u : units) {
    clean.append(input, from, u.offset - from);
    from = u.offset + u.length;
  }
  clean.append(input, from);
  return clean;
}

std::string summary(std::size_t sequences, std::size_t bytes, const std::string &verb) {
  return "icv: " + std::to_string(sequences) +
         (sequences == 1 ? " illegal input sequence (" : " illegal input sequences (") +
         std::to_string(bytes) + (bytes == 1 ? " byte) " : " bytes) ") + verb + "\n";
}

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(const std::string &s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const auto trail = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
    if (b(0) < 0x80) {
      i += 1;
    } else if (b(0) >= 0xC2 && b(0) <= 0xDF && trail(1)) {
      i += 2;
    } else if (b(0) >= 0xE0 && b(0) <= 0xEF && trail(1) && trail(2)) {
      if ((b(0) == 0xE0 && b(1) < 0xA0) || (b(0) == 0xED && b(1) >= 0xA0))
        return false;
      i += 3;
    } else if (b(0) >= 0xF0 && b(0) <= 0xF4 && trail(1) && trail(2) && trail(3)) {
      if ((b(0) == 0xF0 && b(1) < 0x90) || (b(0) == 0xF4 && b(1) >= 0x90))
        return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Well-formed, mapped GB18030 characters of all three lengths, with or without newlines, and
// no "I" (so nothing reads as an escape).
std::string random_text(std::mt19937 &rng, std::size_t size, bool newlines) {
  using gb18030_random::piece;
  gb18030_random::text_generator generator({{newlines ? piece::newline : piece::space, 1},
                                            {piece::letter, 3},
                                            {piece::two_byte, 3},
                                            {piece::mapped_four_byte, 3}});
  return generator.at_least(rng, size);
}

std::string random_bytes(std::mt19937 &rng, std::size_t size) {
  gb18030_random::text_generator generator({{gb18030_random::piece::any_byte, 1}});
  return generator.at_least(rng, size);
}

// A megabyte of good text, so that the first illegal unit lies many chunks in, then four
// megabytes of random bytes.
const std::string &hostile_bytes() {
  static const std::string bytes = [] {
    std::mt19937 rng(18030);
    return random_text(rng, 1 << 20, true) + random_bytes(rng, 4 << 20);
  }();
  return bytes;
}

TEST(icv_hostile_input, an_empty_file_converts_to_nothing_under_every_option) {
  const icv_test::scratch_dir dir;
  const std::string empty = dir.file("empty.txt", "");
  for (const std::vector<std::string> &options : {std::vector<std::string>{},
                                                  {"-c"},
                                                  {"--replace"},
                                                  {"--hex"},
                                                  {"--unhex"},
                                                  {"--check"},
                                                  {"--report"}}) {
    std::vector<std::string> args = options;
    args.push_back(empty);
    const icv_test::icv_result r = run_icv(args);
    EXPECT_EQ(r.status, 0) << options.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
  // Nothing to write, so not even a full device fails it.
  const icv_test::icv_result full = run_icv({empty}, "", output_target::full_device);
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(full.err, "");

  // -o replaces a file with the whole, empty, output.
  const std::string out = dir.file("out.txt", "old");
  EXPECT_EQ(run_icv({"-o", out, empty}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(read_file(out), "");
  EXPECT_EQ(read_file(empty), "");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_hostile_input, a_directory_is_refused_as_input_and_as_output) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "precious");
  const std::string sub = dir.path("sub");
  std::filesystem::create_directory(sub);

  const icv_test::icv_result as_input = run_icv({"-o", out, in, sub});
  EXPECT_EQ(as_input.status, 2);
  EXPECT_EQ(as_input.err, "icv: cannot read input file `" + sub + "': Is a directory\n");
  EXPECT_EQ(read_file(out), "precious");

  const icv_test::icv_result as_output = run_icv({"-o", sub, in});
  EXPECT_EQ(as_output.status, 2);
  EXPECT_EQ(as_output.err, "icv: cannot open output file `" + sub + "': Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_empty(sub));

  EXPECT_EQ(read_file(in), sample_gb);
  EXPECT_EQ(files_in(dir.path("")), 3U); // no temporary file left
}

TEST(icv_hostile_input, a_missing_file_as_its_own_output_creates_nothing) {
  // The output's temporary file exists before the input is opened; it must go again.
  const icv_test::scratch_dir dir;
  const std::string missing = dir.path("missing.txt");
  const icv_test::icv_result r = run_icv({"-c", "-o", missing, missing});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "icv: cannot open input file `" + missing + "': No such file or directory\n");
  EXPECT_EQ(files_in(dir.path("")), 0U);
}

// A path that this process cannot open for reading: a file of mode 000, or, for root, whom
// permissions do not stop, a write-only file of the kernel's.
std::optional<std::string> unreadable_path(const std::string &mode_000_file) {
  for (const std::string &path : {mode_000_file, std::string("/proc/sys/vm/drop_caches")}) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
      return path;
    if (fd >= 0)
      ::close(fd);
  }
  return std::nullopt;
}

TEST(icv_hostile_input, an_unreadable_file_ends_with_status_2_and_keeps_the_output_file) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "precious");
  const std::string secret = dir.file("secret.txt", "secret");
  ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
  const std::optional<std::string> unreadable = unreadable_path(secret);
  if (!unreadable)
    GTEST_SKIP() << "permissions do not stop this process from reading any file at hand";

  const icv_test::icv_result r = run_icv({"-o", out, in, *unreadable});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "icv: cannot open input file `" + *unreadable + "': Permission denied\n");
  EXPECT_EQ(read_file(out), "precious");
  EXPECT_EQ(files_in(dir.path("")), 3U);
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  EXPECT_EQ(read_file(secret), "secret");
}

TEST(icv_hostile_input, a_file_that_fails_while_being_read_keeps_the_output_file) {
  // Reading a process's own memory at offset 0, which nothing maps, fails with EIO.
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "precious");
  const icv_test::icv_result r = run_icv({"--replace", "-o", out, in, "/proc/self/mem"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "icv: cannot read input file `/proc/self/mem': Input/output error\n");
  EXPECT_EQ(read_file(out), "precious");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_hostile_input, random_bytes_stop_at_the_first_illegal_unit_by_default) {
  const std::string &input = hostile_bytes();
  const std::vector<reference_unit> units = illegal_units(input);
  ASSERT_FALSE(units.empty());
  const std::size_t first = units.front().offset;
  ASSERT_GT(first, 1U << 20);
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("random.bin", input);

  const icv_test::icv_result r = run_icv({f});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "icv: " + f + ": illegal input sequence at position " + std::to_string(first) + "\n");
  // Everything before the unit was written: the clean text before it converts alone to the
  // same bytes.
  const icv_test::icv_result before = run_icv({dir.file("before.bin", input.substr(0, first))});
  EXPECT_EQ(before.status, 0);
  EXPECT_TRUE(r.out == before.out) << "output before the stop differs";
  EXPECT_TRUE(read_file(f) == input) << "the input was changed";
}

TEST(icv_hostile_input, random_bytes_run_to_the_end_under_each_policy) {
  const std::string &input = hostile_bytes();
  const std::vector<reference_unit> units = illegal_units(input);
  const std::size_t n = units.size();
  const std::size_t bytes = bytes_in(units);
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("random.bin", input);

  const icv_test::icv_result drop = run_icv({"-c", f});
  EXPECT_EQ(drop.status, 1);
  EXPECT_EQ(drop.err, summary(n, bytes, "dropped"));
  EXPECT_TRUE(is_valid_utf8(drop.out));
  // Dropping the units is converting the text without them.
  const icv_test::icv_result clean = run_icv({dir.file("clean.bin", without_units(input, units))});
  EXPECT_EQ(clean.status, 0);
  EXPECT_TRUE(drop.out == clean.out) << "-c output differs from the input without its units";

  const icv_test::icv_result replace = run_icv({"--replace", f});
  EXPECT_EQ(replace.status, 1);
  EXPECT_EQ(replace.err, summary(n, bytes, "replaced"));
  EXPECT_TRUE(is_valid_utf8(replace.out));
  EXPECT_EQ(replace.out.size(), drop.out.size() + 3 * n); // U+FFFD for each unit

  const icv_test::icv_result hex = run_icv({"--hex", f});
  EXPECT_EQ(hex.status, 1);
  EXPECT_EQ(hex.err, summary(n, bytes, "escaped"));
  EXPECT_EQ(hex.out.size(), drop.out.size() + 6 * bytes); // IL--XX for each byte of a unit

  const icv_test::icv_result check = run_icv({"--check", f});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_TRUE(check.err == report_of(f, input, units) + summary(n, bytes, "found"))
      << "--check lines differ from the reference's " << n << " units";

  EXPECT_TRUE(read_file(f) == input) << "the input was changed";
}

#ifndef ICV_TEST_SANITIZED
// 16 MB of address space for a program reading a 6 MB line and writing its reports and output.
// The sanitizers reserve terabytes of address space for their shadow memory.
icv_test::icv_result run_icv_bounded(const std::vector<std::string> &args) {
  return icv_test::run_icv_within(16 * 1024, args);
}
#else
icv_test::icv_result run_icv_bounded(const std::vector<std::string> &args) {
  return run_icv(args);
}
#endif

TEST(icv_hostile_input, a_file_of_one_endless_line_reports_its_columns) {
  // Six megabytes with no newline, an illegal unit of each kind after every megabyte, and a
  // four-byte character cut off at the end: columns run into the millions.
  std::mt19937 rng(54936);
  const char *const breaks[] = {"\x80", "\x81\x20",         "\x90\x30\x81\x30",
                                "\xFF", "\x81\x30\x81\x20", "\x84\x31\xA5\x30"};
  std::string input;
  for (const char *b : breaks)
    input += random_text(rng, 1 << 20, false) + b;
  input += "\x81\x30\x81";
  const std::vector<reference_unit> units = illegal_units(input);
  ASSERT_EQ(units.size(), std::size(breaks) + 1);
  ASSERT_GT(units.back().column, 2'000'000U);

  const icv_test::scratch_dir dir;
  const std::string f = dir.file("line.txt", input);
  const std::string out = dir.path("line.out");
  const icv_test::icv_result r = run_icv_bounded({"--report", "-c", "-o", out, f});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, report_of(f, input, units) + summary(units.size(), bytes_in(units), "dropped"));
  const icv_test::icv_result clean = run_icv({dir.file("clean.txt", without_units(input, units))});
  EXPECT_TRUE(read_file(out) == clean.out) << "output differs";
  EXPECT_EQ(clean.out.find('\n'), std::string::npos);
  EXPECT_TRUE(read_file(f) == input) << "the input was changed";
}

TEST(icv_hostile_input, a_file_cut_inside_a_character_keeps_or_replaces_the_output_file) {
  const std::string prefix = "ab\xB0\xA1";
  const std::string prefix_utf8 = "ab\xE5\x95\x8A";
  struct policy_case {
    std::vector<std::string> options;
    std::string verb;                                // of the summary; "" when it stops
    std::string (*written)(const std::string &tail); // what is written for the tail
  };
  const policy_case policies[] = {
      {{}, "", [](const std::string &) { return std::string(); }},
      {{"-c"}, "dropped", [](const std::string &) { return std::string(); }},
      {{"--replace"}, "replaced", [](const std::string &) { return std::string("\xEF\xBF\xBD"); }},
      {{"--hex"},
       "escaped",
       [](const std::string &tail) {
         static constexpr char digits[] = "0123456789ABCDEF";
         std::string escapes;
         for (const char c : tail) {
           const auto b = static_cast<unsigned char>(c);
           escapes += std::string("IL--") + digits[b >> 4] + digits[b & 0xF];
         }
         return escapes;
       }},
  };
  // After the first byte of a two-byte character, and after one, two and three bytes of a
  // four-byte one.
  for (const std::string tail : {"\xB0", "\x81", "\x81\x30", "\x81\x30\x81"}) {
    const icv_test::scratch_dir dir;
    const std::string input = prefix + tail;
    const std::string f = dir.file("cut.txt", input);
    const std::string out = dir.path("out.txt");
    for (const policy_case &p : policies) {
      const std::string expected = prefix_utf8 + p.written(tail);
      const std::string err = p.verb.empty()
                                  ? "icv: " + f +
                                        ": incomplete character or shift sequence at end of buffer "
                                        "(position 4)\n"
                                  : summary(1, tail.size(), p.verb);
      std::vector<std::string> args = p.options;
      args.push_back(f);
      const icv_test::icv_result r = run_icv(args);
      EXPECT_EQ(r.status, 1) << tail.size() << " " << p.verb;
      EXPECT_EQ(r.out, expected) << tail.size() << " " << p.verb;
      EXPECT_EQ(r.err, err);

      // -o keeps the old file when the conversion stops and replaces it when a policy settles
      // the tail.
      dir.file("out.txt", "precious");
      args.insert(args.end() - 1, {"-o", out});
      const icv_test::icv_result to_file = run_icv(args);
      EXPECT_EQ(to_file.status, 1);
      EXPECT_EQ(to_file.err, err);
      EXPECT_EQ(read_file(out), p.verb.empty() ? "precious" : expected);
      EXPECT_EQ(files_in(dir.path("")), 2U);
    }
    const icv_test::icv_result check = run_icv({"--check", f});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err,
              report_of(f, input, illegal_units(input)) + summary(1, tail.size(), "found"));
    EXPECT_EQ(read_file(f), input);
  }
}

TEST(icv_hostile_input, a_character_cut_at_the_end_of_one_file_is_not_completed_by_the_next) {
  // Each file is converted on its own, as its positions count from its own start.
  const icv_test::scratch_dir dir;
  const std::string first = dir.file("first.txt", "a\x81\x30");
  const std::string second = dir.file("second.txt", "\x8A\x31"
                                                    "b");
  const icv_test::icv_result r = run_icv({first, second});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a");
  EXPECT_EQ(r.err, "icv: " + first +
                       ": incomplete character or shift sequence at end of buffer (position 1)\n");
}

// Every byte value as an escape, with upper- and lower-case digits, repeated to about two
// megabytes: escapes fall across every chunk boundary.
std::string escapes_of_every_byte(std::string &bytes) {
  static constexpr char upper[] = "0123456789ABCDEF";
  static constexpr char lower[] = "0123456789abcdef";
  std::string escapes;
  for (bool even_round = true; escapes.size() < (2U << 20); even_round = !even_round) {
    for (int b = 0; b < 256; ++b) {
      const char *digits = (b % 2 == 0) == even_round ? upper : lower;
      escapes += std::string("IL--") + digits[b >> 4] + digits[b & 0xF];
      bytes += static_cast<char>(b);
    }
  }
  return escapes;
}

TEST(icv_hostile_input, a_file_of_nothing_but_escapes_is_restored_by_unhex) {
  std::string bytes;
  const std::string escapes = escapes_of_every_byte(bytes);
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("escapes.txt", escapes);
  for (const std::string chunk : {"--chunk-size=7", "--chunk-size=65536"}) {
    const icv_test::icv_result r = run_icv({"--unhex", chunk, f});
    EXPECT_EQ(r.status, 0) << chunk;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == bytes) << chunk << ": the bytes named were not restored";
  }
  EXPECT_TRUE(read_file(f) == escapes) << "the input was changed";
}

TEST(icv_hostile_input, a_file_of_nothing_but_escapes_warns_once_under_hex) {
  std::string bytes;
  const std::string escapes = escapes_of_every_byte(bytes);
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("escapes.txt", escapes);
  const icv_test::icv_result r = run_icv({"--hex", f});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == escapes) << "escapes are ASCII text and pass unchanged";
  EXPECT_EQ(r.err, "icv: warning: " + f +
                       ": text at position 0 already reads as an escape (IL-- and two "
                       "hexadecimal digits); --unhex could not tell it from the escapes written "
                       "by --hex\n");
  EXPECT_TRUE(read_file(f) == escapes) << "the input was changed";
}

TEST(icv_hostile_input, megabytes_that_cannot_be_written_end_at_once_under_each_policy) {
  // The stop comes a megabyte in, after output that cannot be written; the policies write
  // throughout. No summary: a full device gives one message and status 2; a closed pipe ends
  // the program quietly by SIGPIPE, as the other programs of a pipeline end.
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("random.bin", hostile_bytes());
  struct target_case {
    output_target target;
    int status;
    int signal;
    std::string err;
  };
  const target_case targets[] = {
      {output_target::full_device, 2, 0, "icv: cannot write output: No space left on device\n"},
      {output_target::closed_pipe, -1, SIGPIPE, ""},
  };
  for (const target_case &t : targets)
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{}, {"-c"}, {"--replace"}, {"--hex"}, {"--unhex", "-c"}}) {
      std::vector<std::string> args = options;
      args.push_back(f);
      const icv_test::icv_result r = run_icv(args, "", t.target);
      EXPECT_EQ(r.status, t.status) << t.err << options.size();
      EXPECT_EQ(r.signal, t.signal);
      EXPECT_EQ(r.err, t.err);
    }
  EXPECT_TRUE(read_file(f) == hostile_bytes()) << "the input was changed";
}

TEST(icv_hostile_input, check_writes_nothing_so_a_closed_pipe_does_not_matter) {
  const std::string broken = icv_test::source_path("examples/broken.gb18030.txt");
  const icv_test::icv_result r = run_icv({"--check", "-s", broken}, "", output_target::closed_pipe);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("position 32: 80: byte that begins no character"), std::string::npos);
}

TEST(icv_hostile_input, random_bytes_written_onto_themselves_are_kept_on_a_stop) {
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("random.bin", hostile_bytes());
  const icv_test::icv_result r = run_icv({"-o", f, f});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(read_file(f) == hostile_bytes()) << "the input was changed";
  EXPECT_EQ(files_in(dir.path("")), 1U);
}

TEST(icv_hostile_input, random_bytes_written_onto_themselves_are_replaced_under_a_policy) {
  // Given twice, the file is read whole twice before it is replaced.
  const icv_test::scratch_dir dir;
  const std::string f = dir.file("random.bin", hostile_bytes());
  const icv_test::icv_result expected = run_icv({"--replace", "-s", f, f});
  ASSERT_EQ(expected.status, 1);
  const icv_test::icv_result r = run_icv({"--replace", "-s", "-o", f, f, f});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(read_file(f) == expected.out) << "the replaced file differs from the output";
  EXPECT_EQ(files_in(dir.path("")), 1U);
}

TEST(icv_hostile_input, names_with_control_characters_are_quoted_in_every_message) {
  // As coreutils quotes them: the terminal gets no escape sequence, and a newline in a name
  // splits no line of --check. Names of printable characters stay as they are.
  const icv_test::scratch_dir dir;
  const std::string at = std::filesystem::path(dir.path("x")).parent_path().string();
  const std::string broken = dir.file("a\nb.txt", "ab\x80"
                                                  "c\n\x81 d");
  const std::string shown = "'" + at + "/a'$'\\n''b.txt'";
  const std::string hostile = dir.path("e\033]0;pwned\a.txt");
  const std::string hostile_shown = "'" + at + "/e'$'\\033'']0;pwned'$'\\a''.txt'";
  struct name_case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const name_case cases[] = {
      {{"--check", broken},
       1,
       shown + ":1:3: position 2: 80: byte that begins no character\n" + shown +
           ":2:1: position 5: 81 20: bad byte inside a character\n"
           "icv: 2 illegal input sequences (3 bytes) found\n"},
      {{"-c", "--report", broken},
       1,
       shown + ":1:3: position 2: 80: byte that begins no character\n" + shown +
           ":2:1: position 5: 81 20: bad byte inside a character\n"
           "icv: 2 illegal input sequences (3 bytes) dropped\n"},
      {{broken}, 1, "icv: " + shown + ": illegal input sequence at position 2\n"},
      {{"-o", "/dev/null", hostile},
       2,
       "icv: cannot open input file " + hostile_shown + ": No such file or directory\n"},
      {{"-o", dir.path("none/x\ty"), "/dev/null"},
       2,
       "icv: cannot open output file '" + at + "/none/x'$'\\t''y': No such file or directory\n"},
      {{"-f", "GB\033", "/dev/null"},
       2,
       // iconv(3) reads the name as GB, its alias of a national variant of ASCII.
       "icv: from 'GB'$'\\033' to `UTF-8' is for iconv(1): icv converts the GB18030 family "
       "(GB18030, GB18030-2005, GB18030-2022, GBK, GB2312) to and from UTF-8 and the character "
       "sets of iconv(3), and UTF-8 to UTF-8\n"},
      {{"--\033x"},
       2,
       "icv: unrecognized option '--'$'\\033''x'\nTry 'icv --help' for more information.\n"},
  };
  for (const name_case &c : cases) {
    const icv_test::icv_result r = run_icv(c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

} // namespace
