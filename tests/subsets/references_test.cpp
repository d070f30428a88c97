// Every code of GBK and GB2312 both ways, through the modules, against two references queried
// while the test runs: Python's 'gbk' and 'gb2312' codecs (write_codec_expectations.py, run by
// ctest before this test) and glibc's GBK and EUC-CN converters through iconv(3). The differences
// that are expected are listed once, in the table below, each with how many codes it covers for
// each reference; any other difference fails. docs/subsets.md says why each one is there. The
// comparisons with glibc are skipped where the program's iconv(3) lacks its converters, as a
// program of another architecture under qemu-user does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/module/loaded_module.h"
#include "tests/support/utf8_form.h"

using namespace icv_host;

namespace {

enum class way { decode, encode };

// A unit packed as an internal code is (its bytes big-endian) and what it becomes: for decoding,
// the bytes of a code and its code point; for encoding, a code point and its bytes.
using mapping = std::map<uint32_t, uint32_t>;

std::string bytes_of(uint32_t packed) {
  return packed > 0xFF ? bytes({packed >> 8, packed & 0xFF}) : bytes({packed});
}

uint32_t packed(const std::string &s) {
  uint32_t v = 0;
  for (const char c : s)
    v = v << 8 | static_cast<unsigned char>(c);
  return v;
}

// The units that are tried: every byte 80-FF alone and every two bytes 81-FE 40-FE for decoding;
// every scalar value of the Basic Multilingual Plane from U+0080 for encoding.
std::vector<uint32_t> units(way w) {
  std::vector<uint32_t> all;
  if (w == way::decode) {
    for (uint32_t b = 0x80; b <= 0xFF; ++b)
      all.push_back(b);
    for (uint32_t b1 = 0x81; b1 <= 0xFE; ++b1)
      for (uint32_t b2 = 0x40; b2 <= 0xFE; ++b2)
        all.push_back(b1 << 8 | b2);
  } else {
    for (uint32_t u = 0x80; u <= 0xFFFF; ++u)
      if (u < 0xD800 || u > 0xDFFF)
        all.push_back(u);
  }
  return all;
}

// The code point of a UTF-8 text of one character of the plane, or none.
std::optional<uint32_t> one_character(const std::string &utf8) {
  if (utf8.empty())
    return std::nullopt;
  const auto b = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(utf8[i]));
  };
  if (utf8.size() == 1 && b(0) < 0x80)
    return b(0);
  if (utf8.size() == 2)
    return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (utf8.size() == 3)
    return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return std::nullopt;
}

// What the modules make of every unit, each alone on a new handle: a unit converts when the call
// takes all of it without an error or a non-identical character.
mapping convert_every_unit(const char *charset, way w) {
  const module m = w == way::decode ? module::load(ICV_TEST_MODULE_DIR, charset, "UTF-8")
                                    : module::load(ICV_TEST_MODULE_DIR, "UTF-8", charset);
  mapping result;
  for (const uint32_t unit : units(w)) {
    handle h(m);
    const call_outcome o = convert_once(h, w == way::decode ? bytes_of(unit) : utf8_form(unit), 16);
    if (o.result != 0 || o.in_left != 0)
      continue;
    if (w == way::encode) {
      result[unit] = packed(o.output);
    } else if (const auto c = one_character(o.output)) {
      result[unit] = *c;
    }
  }
  return result;
}

// Whether this process's iconv(3) has glibc's converter of the charset: not under qemu-user,
// which runs a program of another architecture without that architecture's gconv modules.
bool glibc_converts(const char *charset) {
  const iconv_t cd = iconv_open("UTF-32LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  iconv_close(cd);
  return true;
}

// convert_every_unit, once per charset and way for the whole test program.
const mapping &ours(const char *charset, way w) {
  static std::map<std::pair<std::string, way>, mapping> made;
  const auto key = std::make_pair(std::string(charset), w);
  auto it = made.find(key);
  if (it == made.end())
    it = made.emplace(key, convert_every_unit(charset, w)).first;
  return it->second;
}

// What glibc's converter of the charset makes of every unit through iconv(3), in UTF-32LE.
mapping glibc(const char *charset, way w) {
  const iconv_t cd =
      w == way::decode ? iconv_open("UTF-32LE", charset) : iconv_open(charset, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv_open for ") + charset + " failed");
  mapping result;
  for (const uint32_t unit : units(w)) {
    std::string input = w == way::decode
                            ? bytes_of(unit)
                            : bytes({unit & 0xFF, unit >> 8 & 0xFF, unit >> 16 & 0xFF, 0});
    char output[16];
    char *in = input.data();
    size_t in_left = input.size();
    char *out = output;
    size_t room = sizeof output;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &in, &in_left, &out, &room);
    if (r == static_cast<size_t>(-1) || in_left != 0)
      continue;
    const std::string written(output, sizeof output - room);
    if (w == way::encode) {
      result[unit] = packed(written);
    } else if (written.size() == 4) {
      result[unit] = static_cast<uint32_t>(static_cast<unsigned char>(written[0])) |
                     static_cast<uint32_t>(static_cast<unsigned char>(written[1])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(written[2])) << 16;
    }
  }
  iconv_close(cd);
  return result;
}

// What Python's codec made of every unit (write_codec_expectations.py).
mapping python(const char *codec, way w) {
  std::ifstream file(ICV_TEST_CODEC_EXPECTATIONS);
  if (!file)
    throw std::runtime_error("cannot read " + std::string(ICV_TEST_CODEC_EXPECTATIONS));
  mapping result;
  std::string line;
  const std::string wanted = w == way::decode ? "decode" : "encode";
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    std::string direction;
    std::string from;
    std::string to;
    fields >> name >> direction >> from >> to;
    if (name == codec && direction == wanted)
      result[static_cast<uint32_t>(std::stoul(from, nullptr, 16))] =
          static_cast<uint32_t>(std::stoul(to, nullptr, 16));
  }
  return result;
}

// A unit where the module and a reference differ.
struct difference {
  uint32_t unit;
  std::optional<uint32_t> ours;
  std::optional<uint32_t> theirs;
};

bool is_private_use(uint32_t u) {
  return u >= 0xE000 && u <= 0xF8FF;
}

// The codes that GB18030 added to GBK (besides the private-use ones): the euro sign, ǹ, the
// ideographic description characters and the half-width ideographic space, and the radicals and CJK
// Extension A characters of FE50-FE9F.
bool added_to_gbk(uint32_t code) {
  return code == 0xA2E3 || code == 0xA8BF || (code >= 0xA989 && code <= 0xA995) ||
         (code >= 0xFE50 && code <= 0xFE9F);
}

enum reference : unsigned { python_codec = 1, glibc_iconv = 2 };

// The expected differences: for one charset and way, the references they are found with, what they
// are (a test on the unit and both results) and how many units each reference differs in.
struct expected_difference {
  const char *charset;
  way w;
  const char *what;
  bool (*matches)(const difference &);
  size_t python_count;
  size_t glibc_count;
};

const expected_difference expected_differences[] = {
    {"GBK", way::decode, "private-use codes that the references leave out",
     [](const difference &d) { return d.ours && is_private_use(*d.ours) && !d.theirs; }, 2068,
     2068},
    {"GBK", way::decode, "codes that GB18030 added to GBK, which the references lack",
     [](const difference &d) {
       return added_to_gbk(d.unit) && d.ours && !is_private_use(*d.ours) && !d.theirs;
     },
     81, 81},
    {"GBK", way::decode, "the byte 0x80, CP936's euro sign in glibc's GBK",
     [](const difference &d) { return d.unit == 0x80 && !d.ours && d.theirs == 0x20ACu; }, 0, 1},
    {"GBK", way::encode, "private-use characters that the references leave out",
     [](const difference &d) { return is_private_use(d.unit) && d.ours && !d.theirs; }, 2068, 2068},
    {"GBK", way::encode, "characters of the codes that GB18030 added to GBK",
     [](const difference &d) { return d.ours && added_to_gbk(*d.ours) && !d.theirs; }, 81, 80},
    {"GBK", way::encode, "the euro sign, which glibc writes as CP936's 0x80",
     [](const difference &d) { return d.unit == 0x20AC && d.ours == 0xA2E3u && d.theirs == 0x80u; },
     0, 1},
};

std::vector<difference> differences(const mapping &a, const mapping &b) {
  std::vector<difference> found;
  const auto at = [](const mapping &m, uint32_t k) -> std::optional<uint32_t> {
    const auto it = m.find(k);
    return it == m.end() ? std::nullopt : std::optional<uint32_t>(it->second);
  };
  std::map<uint32_t, bool> keys;
  for (const auto &[k, v] : a)
    keys[k] = true;
  for (const auto &[k, v] : b)
    keys[k] = true;
  for (const auto &[k, present] : keys) {
    (void)present;
    const auto ours = at(a, k);
    const auto theirs = at(b, k);
    if (ours != theirs)
      found.push_back({k, ours, theirs});
  }
  return found;
}

std::string shown(const std::optional<uint32_t> &v) {
  if (!v)
    return "none";
  std::ostringstream s;
  s << std::hex << std::uppercase << *v;
  return s.str();
}

// Every difference of the module with one reference is one of the table's for it, and each row
// of the table covers exactly its count.
void expect_only_the_listed_differences(const char *charset, way w, const mapping &mine,
                                        const mapping &theirs, reference ref) {
  std::vector<size_t> counts(std::size(expected_differences), 0);
  size_t unexplained = 0;
  for (const difference &d : differences(mine, theirs)) {
    bool explained = false;
    for (size_t i = 0; i < std::size(expected_differences); ++i) {
      const expected_difference &e = expected_differences[i];
      const size_t expected = ref == python_codec ? e.python_count : e.glibc_count;
      if (std::string(e.charset) == charset && e.w == w && expected != 0 && e.matches(d)) {
        ++counts[i];
        explained = true;
        break;
      }
    }
    if (!explained && ++unexplained <= 20)
      ADD_FAILURE() << charset << (w == way::decode ? " decode " : " encode ") << std::hex
                    << std::uppercase << d.unit << ": ours " << shown(d.ours) << ", "
                    << (ref == python_codec ? "Python's " : "glibc's ") << shown(d.theirs);
  }
  EXPECT_EQ(unexplained, 0u);
  for (size_t i = 0; i < std::size(expected_differences); ++i) {
    const expected_difference &e = expected_differences[i];
    if (std::string(e.charset) == charset && e.w == w) {
      EXPECT_EQ(counts[i], ref == python_codec ? e.python_count : e.glibc_count) << e.what;
    }
  }
}

struct charset_references {
  const char *charset; // the module's name
  const char *codec;   // Python's
  const char *glibc;   // glibc's
};

[[maybe_unused]] void PrintTo(const charset_references &c, std::ostream *os) {
  *os << c.charset;
}

class references : public ::testing::TestWithParam<charset_references> {};

TEST_P(references, every_code_decodes_as_pythons_codec_decodes_it_but_the_listed_ones) {
  const charset_references &c = GetParam();
  expect_only_the_listed_differences(c.charset, way::decode, ours(c.charset, way::decode),
                                     python(c.codec, way::decode), python_codec);
}

TEST_P(references, every_character_encodes_as_pythons_codec_encodes_it_but_the_listed_ones) {
  const charset_references &c = GetParam();
  expect_only_the_listed_differences(c.charset, way::encode, ours(c.charset, way::encode),
                                     python(c.codec, way::encode), python_codec);
}

TEST_P(references, every_code_decodes_as_glibc_decodes_it_but_the_listed_ones) {
  const charset_references &c = GetParam();
  if (!glibc_converts(c.glibc))
    GTEST_SKIP() << "no " << c.glibc << " in this C library's iconv(3)";
  expect_only_the_listed_differences(c.charset, way::decode, ours(c.charset, way::decode),
                                     glibc(c.glibc, way::decode), glibc_iconv);
}

TEST_P(references, every_character_encodes_as_glibc_encodes_it_but_the_listed_ones) {
  const charset_references &c = GetParam();
  if (!glibc_converts(c.glibc))
    GTEST_SKIP() << "no " << c.glibc << " in this C library's iconv(3)";
  expect_only_the_listed_differences(c.charset, way::encode, ours(c.charset, way::encode),
                                     glibc(c.glibc, way::encode), glibc_iconv);
}

// The mapping is one-to-one: every code that decodes encodes back to itself.
TEST_P(references, every_code_comes_back_as_itself) {
  const charset_references &c = GetParam();
  const mapping &decoded = ours(c.charset, way::decode);
  const mapping &encoded = ours(c.charset, way::encode);
  EXPECT_EQ(decoded.size(), encoded.size());
  for (const auto &[code, u] : decoded) {
    const auto back = encoded.find(u);
    ASSERT_NE(back, encoded.end()) << std::hex << code;
    EXPECT_EQ(back->second, code) << std::hex << code;
  }
}

std::string charset_name(const ::testing::TestParamInfo<charset_references> &row) {
  return row.param.charset;
}

INSTANTIATE_TEST_SUITE_P(subsets, references,
                         ::testing::Values(charset_references{"GBK", "gbk", "GBK"},
                                           charset_references{"GB2312", "gb2312", "EUC-CN"}),
                         charset_name);

} // namespace
