// The converter of UTF-8 to GB18030 through the loaded module, with the target's codes and
// without them: the codes find, count and name the characters without a GB18030 code without a
// probe, and everything the converter writes and tells is what the probe's conversions give,
// under each policy, in chunks of every size, with illegal units between such characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/icv_host.h"
#include "stream_converter.h"
#include "target_codes.h"
#include "tests/support/utf8_form.h"
#include "utf8_units.h"

using namespace icv;

namespace {

const icv_host::module &reverse_module() {
  static const icv_host::module m = icv_host::module::load_file(ICV_TEST_REVERSE_MODULE);
  return m;
}

const std::optional<target_codes> &reverse_codes() {
  static const std::optional<target_codes> codes = target_codes::of(reverse_module(), "GB18030");
  return codes;
}

class memory_source : public byte_source {
public:
  explicit memory_source(std::string bytes) : bytes_(std::move(bytes)) {}
  std::span<const unsigned char> next(std::size_t kept, std::size_t most) override {
    const std::size_t start = end_ - kept;
    end_ = std::min(bytes_.size(), end_ + most);
    return {reinterpret_cast<const unsigned char *>(bytes_.data()) + start, end_ - start};
  }

private:
  std::string bytes_;
  std::size_t end_ = 0;
};

class memory_sink : public byte_sink {
public:
  void write(std::span<const char> bytes) override { out.append(bytes.data(), bytes.size()); }
  std::string out;
};

// Everything the converter told, in order, as text.
class recording_observer : public conversion_observer {
public:
  void text(std::span<const unsigned char> bytes, std::uint64_t offset) override {
    log += "text " + std::to_string(offset) + "+" + std::to_string(bytes.size()) + "\n";
  }
  void unit(const input_unit &u) override {
    log += "unit " + std::to_string(u.offset) + "+" + std::to_string(u.length) + " " +
           (u.illegal ? std::to_string(static_cast<int>(*u.illegal)) : "no code") + "\n";
  }
  void non_identical(std::size_t count) override {
    log += "counted " + std::to_string(count) + "\n";
  }
  void progress(std::uint64_t) override {}
  std::string log;
};

struct outcome {
  std::string out;
  std::string log;
  std::string stop;
  int probes = 0;
};

struct policies {
  illegal_policy illegal;
  non_identical_policy non_identical;
  bool name_each;
};

int flags_of(non_identical_policy p) {
  return p == non_identical_policy::drop  ? CONV_DROP_NON_ID
         : p == non_identical_policy::hex ? CONV_HEX_NON_ID
                                          : 0;
}

outcome convert(const std::string &input, const policies &p, std::size_t chunk, bool codes) {
  const icv_host::module &m = reverse_module();
  const int flags = flags_of(p.non_identical);
  module_handle handle(icv_host::handle(m, flags));
  const std::optional<target_codes> &target = reverse_codes();
  EXPECT_TRUE(target.has_value());
  outcome o;
  stream_settings settings;
  settings.policy = p.illegal;
  settings.non_identical = p.non_identical;
  settings.chunk_size = chunk;
  settings.units = &utf8_classifier();
  settings.name_each = p.name_each;
  settings.substitute = [](std::span<const unsigned char>) { return std::string("?"); };
  settings.codes = codes && target ? &*target : nullptr;
  settings.open_probe = [&m, flags, &o] {
    ++o.probes;
    return std::make_unique<module_handle>(icv_host::handle(m, flags));
  };
  memory_sink sink;
  recording_observer observer;
  stream_converter converter(handle, std::move(settings), sink);
  memory_source source(input);
  const std::optional<input_unit> stop = converter.convert(source, observer);
  o.out = sink.out;
  o.log = observer.log;
  if (stop)
    o.stop = std::to_string(stop->offset) + "+" + std::to_string(stop->length);
  return o;
}

// Random text of ASCII, two-, three- and four-byte codes, characters beyond the plane and, with
// `illegal`, illegal units.
std::string random_text(unsigned seed, std::size_t pieces, bool illegal) {
  const std::string parts[] = {"a",
                               "NI",
                               utf8_form(0x4E2D),
                               utf8_form(0x00B7),
                               utf8_form(0x00E4),
                               utf8_form(0xFFFF),
                               utf8_form(0x1F600),
                               utf8_form(0x10000),
                               utf8_form(0x10FFFF),
                               "\xFF",
                               "\xE4\xB8"
                               "A",
                               "\xED\xA0\x80"};
  std::mt19937 rng(seed);
  std::string s;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t pick = rng() % (illegal ? 20 : 9);
    s += parts[pick < std::size(parts) ? pick : pick % 6];
  }
  return s;
}

const policies policy_cases[] = {
    {illegal_policy::drop, non_identical_policy::stop, false},
    {illegal_policy::drop, non_identical_policy::replace, true},
    {illegal_policy::replace, non_identical_policy::drop, true},
    {illegal_policy::hex, non_identical_policy::hex, true},
    {illegal_policy::hex, non_identical_policy::replace, false},
    {illegal_policy::stop, non_identical_policy::stop, true},
};

const std::size_t chunks[] = {1, 5, 64, 256 * 1024};

std::string where(unsigned seed, std::size_t chunk, const policies &p) {
  return "seed " + std::to_string(seed) + " chunk " + std::to_string(chunk) + " policies " +
         std::to_string(static_cast<int>(p.illegal)) + "/" +
         std::to_string(static_cast<int>(p.non_identical));
}

// Converts the input with the codes and without them, which must write and tell the same;
// returns the probes that each opened.
std::pair<int, int> both_ways(const std::string &input, const policies &p, std::size_t chunk,
                              const std::string &where) {
  const outcome by_codes = convert(input, p, chunk, true);
  const outcome on_probe = convert(input, p, chunk, false);
  EXPECT_EQ(by_codes.out, on_probe.out) << where;
  EXPECT_EQ(by_codes.log, on_probe.log) << where;
  EXPECT_EQ(by_codes.stop, on_probe.stop) << where;
  return {by_codes.probes, on_probe.probes};
}

// Everything the converter writes and tells is the same with the codes and without them. (Calls
// that fail at illegal units are counted on the probe either way.)
TEST(stream_converter, the_codes_find_what_the_probe_finds) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    const std::string input = random_text(seed, 60 + seed * 20, true);
    for (const policies &p : policy_cases)
      for (const std::size_t chunk : chunks)
        both_ways(input, p, chunk, where(seed, chunk, p));
  }
}

// Where no call fails, the codes name the characters without a code with no probe at all, where
// the conversions without them needed one.
TEST(stream_converter, the_codes_name_without_a_probe) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    const std::string input = random_text(seed, 60 + seed * 20, false);
    for (const policies &p : policy_cases)
      for (const std::size_t chunk : chunks) {
        const auto [by_codes, on_probe] = both_ways(input, p, chunk, where(seed, chunk, p));
        const bool names = p.name_each || p.non_identical == non_identical_policy::stop;
        EXPECT_EQ(by_codes, 0) << where(seed, chunk, p);
        EXPECT_EQ(on_probe, names ? 1 : 0) << where(seed, chunk, p);
      }
  }
}

// The stop at the first character without a code writes exactly what the module wrote for the
// characters before it, of every length of code, in the middle of a call.
TEST(stream_converter, the_stop_keeps_the_output_of_the_characters_before) {
  std::string before = "a";
  for (const char32_t c : {U'\u4E2D', U'\u00B7', U'\u00E4'})
    before += utf8_form(c);
  const std::string input = before + utf8_form(0x1F600) + "tail";
  const outcome o =
      convert(input, {illegal_policy::stop, non_identical_policy::stop, false}, 256 * 1024, true);
  EXPECT_EQ(o.out, "a\xD6\xD0\xA1\xA4\x81\x30\x8A\x31");
  EXPECT_EQ(o.stop, std::to_string(before.size()) + "+4");
  EXPECT_EQ(o.probes, 0);
}

TEST(target_codes, only_for_targets_whose_descriptor_the_module_exports) {
  EXPECT_TRUE(target_codes::of(reverse_module(), "GB18030").has_value());
  EXPECT_TRUE(target_codes::of(reverse_module(), "gb18030").has_value());
  EXPECT_FALSE(target_codes::of(reverse_module(), "EUC-JP").has_value());
  // UTF-8 has every character: nothing to look up.
  EXPECT_FALSE(target_codes::of(reverse_module(), "UTF-8").has_value());
  const icv_host::module without = icv_host::module::load_file(ICV_TEST_REFUSING_MODULE);
  EXPECT_FALSE(target_codes::of(without, "GB18030").has_value());
}

// The module of UTF-8 to the set in the build's module directory.
icv_host::module module_into(const std::string &set) {
  return icv_host::module::load_file(std::string(ICV_TEST_MODULE_DIR) + "/UTF-8%" + set + ".so");
}

TEST(target_codes, every_set_of_the_family_by_its_names_from_the_descriptor_its_module_exports) {
  const std::pair<const char *, const char *> names[] = {
      {"GB18030-2005", "gb18030-2005"},
      {"GB18030-2022", "GB18030-2022"},
      {"GBK", "CP936"},
      {"GB2312", "EUC-CN"},
  };
  for (const auto &[set, alias] : names) {
    const icv_host::module m = module_into(set);
    EXPECT_TRUE(target_codes::of(m, alias).has_value()) << alias;
    // The module exports its own set's descriptor, not GB18030's.
    EXPECT_FALSE(target_codes::of(m, "GB18030").has_value()) << set;
  }
}

// For every code point, the length that the codes give is what the module writes for it, and 0
// exactly where the module counts it as a character without a code.
TEST(target_codes, agree_with_the_module_on_every_code_point) {
  // Each set with the number of scalar values that it has no code for: the other planes for the
  // 2000 edition, none for the later ones.
  const std::pair<const char *, std::optional<std::size_t>> sets[] = {
      {"GB18030", 0x10FFFFu + 1 - 0x10000},
      {"GB18030-2005", 0},
      {"GB18030-2022", 0},
      {"GBK", std::nullopt},
      {"GB2312", std::nullopt},
  };
  for (const auto &[set, lacking] : sets) {
    const icv_host::module m = module_into(set);
    const std::optional<target_codes> codes = target_codes::of(m, set);
    ASSERT_TRUE(codes.has_value()) << set;
    icv_host::handle h(m, 0);
    std::size_t without = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF)
        continue;
      const std::string in = utf8_form(c);
      char out[16];
      const char *inp = in.data();
      std::size_t inleft = in.size();
      char *outp = out;
      std::size_t room = sizeof out;
      const icv_host::call_result r = h.convert(&inp, &inleft, &outp, &room);
      ASSERT_FALSE(r.failed()) << set << " " << std::hex << static_cast<unsigned>(c);
      const std::size_t expected = r.value == 0 ? sizeof out - room : 0;
      ASSERT_EQ(codes->written_length(c), expected)
          << set << " " << std::hex << static_cast<unsigned>(c);
      if (expected == 0)
        ++without;
    }
    if (lacking)
      EXPECT_EQ(without, *lacking) << set;
    else
      EXPECT_GT(without, 0x10000u) << set; // the other planes and more
  }
}

} // namespace
