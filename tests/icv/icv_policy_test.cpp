// The converter applies the illegal-input policy itself, to know where each illegal sequence
// is. Its output must be what the module writes with its own drop, replace and hex flags.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>

#include "host/icv_host.h"
#include "icv_process.h"
#include "reported_units.h"
#include "tests/support/gb18030_random_text.h"

namespace {

using icv_test::run_icv;

// A random GB18030-like text: good characters of every length, every kind of illegal unit,
// newlines, and text that looks like escapes.
std::string random_input(std::mt19937 &rng, std::size_t tokens) {
  using gb18030_random::piece;
  gb18030_random::text_generator generator({{piece::letter, 1},
                                            {piece::newline, 1},
                                            {piece::escape_prefix, 1},
                                            {piece::digit_or_capital, 1},
                                            {piece::escape_letter, 1},
                                            {piece::two_byte, 2},
                                            {piece::mapped_four_byte, 1},
                                            {piece::unmapped_four_byte, 1},
                                            {piece::bad_lead, 1},
                                            {piece::bad_second_byte, 1},
                                            {piece::bad_third_byte, 1},
                                            {piece::bad_fourth_byte, 1},
                                            {piece::cut_escape, 1}});
  return generator.pieces(rng, tokens);
}

// The stop policy sets no module flag and has no command-line option: both the module and icv then
// end at the first illegal sequence.
enum class policy { stop, drop, replace, hex };

// Unhex is independent of the policy, so its flag is combined with the policy's: hex with unhex
// gives CONV_UNHEX_ILLEGAL | CONV_HEX_ILLEGAL, and stop without unhex gives 0.
int module_flags(policy p, bool unhex) {
  int flags = unhex ? CONV_UNHEX_ILLEGAL : 0;
  switch (p) {
  case policy::stop:
    break;
  case policy::drop:
    flags |= CONV_DROP_ILLEGAL;
    break;
  case policy::replace:
    flags |= CONV_SUBST_INVALID;
    break;
  case policy::hex:
    flags |= CONV_HEX_ILLEGAL;
    break;
  }
  return flags;
}

// Returns null for stop, which must not go into a list of std::string arguments; the test that
// calls this loops over the other three policies only.
const char *policy_option(policy p) {
  switch (p) {
  case policy::drop:
    return "-c";
  case policy::replace:
    return "--replace";
  case policy::hex:
    return "--hex";
  case policy::stop:
    break;
  }
  return nullptr;
}

struct oracle_result {
  std::string out;
  std::size_t stopped_at = 0; // input offset, when the module stopped
  int error = 0;              // 0, EILSEQ, or EINVAL for a character cut off at the end
};

// The module itself, opened with the policy flags, converting the whole input in one call.
oracle_result module_conversion(const icv_host::module &m, const std::string &input, policy p,
                                bool unhex) {
  icv_host::handle h(m, module_flags(p, unhex));
  // The whole result must fit, because convert is called once and the buffer is never grown. An
  // escaped byte takes 6 bytes of output ("IL--80"), well under the 24 allowed here, and the extra
  // 16 leave room even for empty input.
  std::string out(input.size() * 24 + 16, '\0');
  const char *in = input.data();
  std::size_t inleft = input.size();
  char *o = out.data();
  std::size_t outleft = out.size();
  oracle_result result;
  const icv_host::call_result r = h.convert(&in, &inleft, &o, &outleft);
  if (r.failed()) {
    result.error = r.error;
    // The call lowers inleft as it consumes input, so the difference is the offset of the first
    // byte it did not convert.
    result.stopped_at = input.size() - inleft;
  }
  // Reset gets the same output pointers, so whatever it writes is counted by the resize below.
  // After EILSEQ it is skipped, and the output ends where convert left it.
  if (result.error != EILSEQ)
    h.reset(&o, &outleft);
  out.resize(out.size() - outleft);
  // An ordinary handle leaves a character cut off by the end of the input to its caller; the
  // converter treats it as one illegal unit.
  if (result.error == EINVAL && p != policy::stop) {
    // The whole tail counts as one unit: replace adds a single U+FFFD in UTF-8 whether 1, 2 or 3
    // bytes are left, hex adds one escape for each byte, and drop adds nothing.
    if (p == policy::replace)
      out += "\xEF\xBF\xBD";
    if (p == policy::hex)
      for (std::size_t i = result.stopped_at; i < input.size(); ++i) {
        // A tail of 81 30 becomes "IL--81IL--30", in capitals.
        static constexpr char digits[] = "0123456789ABCDEF";
        // Without the cast, a byte from 0x80 up could be a negative char, and the shift would give
        // a negative index into digits.
        const auto b = static_cast<unsigned char>(input[i]);
        out += std::string("IL--") + digits[b >> 4] + digits[b & 0xF];
      }
  }
  result.out = out;
  return result;
}

class icv_policy : public ::testing::Test {
protected:
  icv_host::module module_ = icv_host::module::load(icv_test::module_dir(), "GB18030", "UTF-8");
};

// Runs icv on a file and the module in memory over the same bytes, for each policy with and
// without unhex, and expects identical output whatever the chunk size.
TEST_F(icv_policy, output_equals_the_modules_own_policy_on_random_input) {
  // The fixed seed makes each run use the same sequence. The chunk sizes are drawn from this
  // generator too, so one more or one fewer draw changes the inputs of all later rounds.
  std::mt19937 rng(20260);
  // Chunks of 1, 2 and 3 bytes cannot hold a four-byte character whole, so it has to be carried
  // over from one read to the next.
  const std::size_t chunks[] = {1, 2, 3, 4, 5, 7, 16, 64 * 1024};
  const icv_test::scratch_dir dir;
  for (int round = 0; round < 16; ++round) {
    std::string input = random_input(rng, 40 + static_cast<std::size_t>(round) * 12);
    // Rounds 1, 3 and 5 append 1, 2 and 3 bytes, and round 7 starts again with 1.
    if (round % 2 == 1) // end inside a four-byte character, after its first 1, 2 or 3 bytes
      input += std::string("\x81\x30\x81", 1 + static_cast<std::size_t>(round / 2 % 3));
    const std::string file = dir.file("in" + std::to_string(round), input);
    for (const bool unhex : {false, true}) {
      // A run that stops at the first problem shows whether there is one: EILSEQ and EINVAL both
      // count. Then icv must exit with 1 under the other policies too, although they convert to
      // the end.
      const bool met_illegal = module_conversion(module_, input, policy::stop, unhex).error != 0;
      for (const policy p : {policy::drop, policy::replace, policy::hex}) {
        const std::size_t chunk = chunks[rng() % std::size(chunks)];
        // With -s the summary is silenced, which is why standard error is expected to be empty
        // below.
        std::vector<std::string> args{"--chunk-size=" + std::to_string(chunk), "-s",
                                      policy_option(p), file};
        if (unhex)
          args.emplace_back("--unhex");
        const oracle_result expected = module_conversion(module_, input, p, unhex);
        const icv_test::icv_result r = run_icv(args);
        EXPECT_EQ(r.out, expected.out) << "round " << round << ", chunk " << chunk << ", unhex "
                                       << unhex << ", " << policy_option(p);
        EXPECT_EQ(r.status, met_illegal ? 1 : 0);
        EXPECT_EQ(r.err, "");
      }
    }
  }
}

// Without a policy, icv must write just what the module wrote before it stopped, and its message
// must give the same offset.
TEST_F(icv_policy, stopping_writes_what_the_module_wrote_and_names_its_position) {
  std::mt19937 rng(7);
  const icv_test::scratch_dir dir;
  for (int round = 0; round < 16; ++round) {
    std::string input = random_input(rng, 30);
    // A lone lead byte at the end gives EINVAL, unless an illegal unit earlier in the text stops
    // the conversion first with EILSEQ.
    if (round % 2 == 1)
      input += "\xB0";
    const std::string file = dir.file("in", input);
    for (const bool unhex : {false, true}) {
      const std::size_t chunk = 1 + rng() % 6;
      std::vector<std::string> args{"--chunk-size=" + std::to_string(chunk), file};
      if (unhex)
        args.emplace_back("--unhex");
      const oracle_result expected = module_conversion(module_, input, policy::stop, unhex);
      const icv_test::icv_result r = run_icv(args);
      EXPECT_EQ(r.out, expected.out) << "round " << round << ", chunk " << chunk;
      const std::string position = std::to_string(expected.stopped_at);
      // Three outcomes are told apart: a complete conversion, an illegal sequence, and a character
      // cut off by the end, which has a message of its own.
      switch (expected.error) {
      case 0:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        break;
      case EILSEQ:
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, icv_test::stop_message(file, input, expected.stopped_at));
        break;
      default:
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "icv: " + file +
                             ": incomplete character or shift sequence at end of buffer "
                             "(position " +
                             position + ")\n");
        break;
      }
    }
  }
}

} // namespace
