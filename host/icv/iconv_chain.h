// Conversions through UTF-8 in one process, each behaving as a module's handle would, so that
// the stream converter's policies, counts and positions (in the bytes of the input) hold through
// it: the source's module from a member of the GB18030 family (or UTF-8) to UTF-8, then a second
// step to the target (module_then_step): iconv(3) to a set that it knows (iconv_step), or the
// module from UTF-8 to another member of the family (module_step.h); or iconv(3) from another set
// to UTF-8, then the module from UTF-8 (iconv_then_module).
//
// A character that the second step has no code for (it refuses it with EILSEQ) is treated as
// the module treats one, by the handle's flags: counted and dropped, written as the target's
// "?", or escaped ("NI--" and the hexadecimal digits of its bytes in the input, as the module
// escapes its own source's bytes); with //TRANSLIT the second step transliterates it. What the
// module's target lacks in iconv_then_module, the module treats as ever (escaping the bytes of
// its UTF-8). Illegal input of the other set, as a source, is refused at its position in the
// input, as the module refuses its own, and the source's classifier (iconv_units.h) tells the
// unit.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_handle.h"
#include "host/icv_host.h"
#include "source_classifier.h"
#include "target_step.h"

namespace icv {

// Whether iconv(3) converts between the two names (as the descriptors' open takes them).
bool iconv_converts(const std::string &to, const std::string &from);

// An iconv(3) descriptor, closed once.
class iconv_descriptor {
public:
  // Throws fatal_error when iconv(3) cannot convert between the names.
  iconv_descriptor(const std::string &to, const std::string &from);
  iconv_descriptor(const iconv_descriptor &) = delete;
  iconv_descriptor &operator=(const iconv_descriptor &) = delete;
  ~iconv_descriptor();

  iconv_t get() const { return cd_; }

private:
  iconv_t cd_;
};

// iconv(3) from UTF-8 to the set that it names, as the second step of a chain.
class iconv_step : public target_step {
public:
  // target: as iconv(3) names it; translit: iconv(3) transliterates.
  iconv_step(const std::string &target, bool translit);

  icv_host::call_result convert(char **in, std::size_t *inleft, char **out,
                                std::size_t *outleft) override;
  icv_host::call_result reset(char **out, std::size_t *outleft) override;

private:
  iconv_descriptor cd_;
};

// What the chains share: the UTF-8 between their two steps, and the end of a call or reset,
// which passes it on to the second step first.
class utf8_chain : public conversion_handle {
public:
  icv_host::call_result convert(const char **in, std::size_t *inleft, char **out,
                                std::size_t *outleft) final;
  icv_host::call_result reset(char **out, std::size_t *outleft) final;

protected:
  utf8_chain();
  // Takes the input on into the middle, which is empty; ends the call with its result, or
  // none to go on.
  virtual std::optional<icv_host::call_result> first_step(const char **in, std::size_t *inleft,
                                                          char **out, std::size_t *outleft) = 0;
  // Passes the middle on through the second step as far as the output has room; false when it
  // has none for the rest.
  virtual bool drain(char **out, std::size_t *outleft) = 0;
  // The first step's reset, into the middle, and the second's, into the output.
  virtual icv_host::call_result reset_first(char **middle, std::size_t *room) = 0;
  virtual icv_host::call_result reset_second(char **out, std::size_t *outleft) = 0;
  // The call ends with the error after the middle has gone out.
  icv_host::call_result failed_with(int error, char **out, std::size_t *outleft);
  // The middle holds what the first step wrote, leaving room of it.
  void middle_written(std::size_t room);

  // How much iconv(3) is given at once: it converts all it is given through its own steps before
  // it stops at a character that it refuses, so after a refusal it is given little, and more
  // with each call that goes through.
  class iconv_window {
  public:
    std::size_t of(std::size_t left) const;
    void went_through();
    void refused();

  private:
    static constexpr std::size_t smallest = 64;
    std::size_t size_ = smallest;
  };

  iconv_window window_;
  std::vector<char> middle_; // UTF-8 from the first step, not yet through the second
  std::size_t middle_begin_ = 0;
  std::size_t middle_end_ = 0;
  std::size_t count_ = 0; // characters without a code in the target, in this call
};

// A member of the GB18030 family (or UTF-8) by the module to UTF-8, then by the second step to
// the target.
class module_then_step : public utf8_chain {
public:
  // m: the module to UTF-8, opened with module_flags; second: the step to the target; translit:
  // the step transliterates; flags: the chain's, whose non-identical flags act on what the step
  // refuses; units: the source's classifier.
  module_then_step(const icv_host::module &m, int module_flags, std::unique_ptr<target_step> second,
                   bool translit, int flags, const source_classifier &units);

  std::string own_text(std::string_view text) override;
  std::optional<char32_t> code_point(std::span<const unsigned char> character) const override;

private:
  std::optional<icv_host::call_result> first_step(const char **in, std::size_t *inleft, char **out,
                                                  std::size_t *outleft) override;
  bool drain(char **out, std::size_t *outleft) override;
  icv_host::call_result reset_first(char **middle, std::size_t *room) override;
  icv_host::call_result reset_second(char **out, std::size_t *outleft) override;
  void refused_character();
  std::span<const unsigned char> source_of(std::size_t middle_offset);

  const icv_host::module &module_;
  icv_host::handle handle_;
  std::unique_ptr<target_step> second_;
  int flags_;
  bool translit_;
  const source_classifier &units_;
  std::string escape_; // an escape, in UTF-8, to go through the second step before the middle
  // The input of the module's last call, and how far its characters have been matched with
  // the middle's bytes, to find the bytes of a character that the second step refused.
  std::vector<unsigned char> piece_;
  std::optional<icv_host::handle> walker_; // converts them one at a time
  std::size_t piece_matched_ = 0;
  std::size_t middle_matched_ = 0;
};

// The other set by iconv(3) to UTF-8, then the module from UTF-8.
class iconv_then_module : public utf8_chain {
public:
  // source: the other set as iconv(3) names it; flags: the module handle's.
  iconv_then_module(const icv_host::module &m, const std::string &source, int flags);

private:
  std::optional<icv_host::call_result> first_step(const char **in, std::size_t *inleft, char **out,
                                                  std::size_t *outleft) override;
  bool drain(char **out, std::size_t *outleft) override;
  icv_host::call_result reset_first(char **middle, std::size_t *room) override;
  icv_host::call_result reset_second(char **out, std::size_t *outleft) override;

  icv_host::handle handle_;
  iconv_descriptor cd_;
};

} // namespace icv
