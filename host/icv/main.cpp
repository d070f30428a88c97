// icv: converts files from one character set to another through a conversion module, in the
// habits of iconv(1).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "charset_names.h"
#include "conversion_list.h"
#include "conversion_route.h"
#include "diagnostics.h"
#include "fatal_error.h"
#include "host/icv_host.h"
#include "iconv_chain.h"
#include "iconv_units.h"
#include "illegal_input_log.h"
#include "input_file.h"
#include "module_directory.h"
#include "module_step.h"
#include "options.h"
#include "output_file.h"
#include "parallel_converter.h"
#include "piece_cuts.h"
#include "progress_meter.h"
#include "shown_name.h"
#include "source_classifier.h"
#include "stream_converter.h"
#include "target_codes.h"
#include "translation.h"
#include "transliteration_library.h"
#include "usage_text.h"
#include "utf8_units.h"

namespace icv {

namespace {

constexpr int exit_clean = 0;
constexpr int exit_illegal = 1;
constexpr int exit_trouble = 2;

// Writes a text to standard output, for --help, --version and -l.
void print(const std::string &text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    if (errno == EPIPE)
      throw output_closed();
    throw fatal_error(with_reason(_("cannot write output"), errno));
  }
}

const char *summary_verb(const options &o) {
  if (o.check)
    return _("found");
  switch (o.policy) {
  case illegal_policy::drop:
    return _("dropped");
  case illegal_policy::replace:
    return _("replaced");
  case illegal_policy::hex:
    return _("escaped");
  case illegal_policy::stop:
    break;
  }
  return _("met");
}

// What becomes of characters that the target cannot represent: as of illegal input, except
// that //TRANSLIT hands them to the module's transliteration (as iconv(1) does, they are then
// converted, not met: where the library has nothing, the module writes its replacement, which
// its count cannot tell apart), and --check goes on past them.
non_identical_policy non_identical_policy_of(const options &o) {
  if (o.translit)
    return non_identical_policy::transliterate;
  if (o.check)
    return non_identical_policy::drop;
  switch (o.policy) {
  case illegal_policy::drop:
    return non_identical_policy::drop;
  case illegal_policy::replace:
    return non_identical_policy::replace;
  case illegal_policy::hex:
    return non_identical_policy::hex;
  case illegal_policy::stop:
    break;
  }
  return non_identical_policy::stop;
}

// The behaviour flags of the handles: the escapes that --unhex restores, what the module does
// with characters that the target cannot represent, and, without a classifier of the source,
// what it does with illegal input.
int handle_flags(const options &o, illegal_policy policy, bool classified) {
  int flags = o.unhex ? CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID : 0;
  switch (non_identical_policy_of(o)) {
  case non_identical_policy::transliterate:
    flags |= CONV_TRANSLIT_NON_ID;
    break;
  case non_identical_policy::drop:
    flags |= CONV_DROP_NON_ID;
    break;
  case non_identical_policy::hex:
    flags |= CONV_HEX_NON_ID;
    break;
  case non_identical_policy::replace:
  case non_identical_policy::stop:
    break; // the module writes the target's replacement and counts it
  }
  if (!classified) {
    if (policy == illegal_policy::drop)
      flags |= CONV_DROP_ILLEGAL;
    if (policy == illegal_policy::replace)
      flags |= CONV_SUBST_INVALID;
    if (policy == illegal_policy::hex)
      flags |= CONV_HEX_ILLEGAL;
  }
  return flags;
}

icv_host::handle open_handle(const icv_host::module &m, int flags) {
  try {
    return icv_host::handle(m, flags);
  } catch (const std::system_error &e) {
    throw fatal_error(with_reason(_("cannot open a conversion handle"), e.code().value()));
  }
}

// What the module writes for the bytes under CONV_SUBST_INVALID, as a string conversion, which
// takes a character cut off at the end as illegal input too.
std::string substitute(const icv_host::module &m, std::span<const unsigned char> bytes) {
  std::string out(64 + 8 * bytes.size(), '\0');
  std::size_t inlen = bytes.size();
  std::size_t outlen = out.size();
  const icv_host::call_result r =
      icv_host::convert_string(m, reinterpret_cast<const char *>(bytes.data()), &inlen, out.data(),
                               &outlen, CONV_SUBST_INVALID);
  if (r.failed())
    throw fatal_error(with_reason(_("the module writes no replacement character"), r.error));
  out.resize(out.size() - outlen);
  return out;
}

// The set that the route writes, as the modules name it (UTF-8 before iconv(3)).
const std::string &module_written(const conversion_route &route) {
  return route.kind == route_kind::module_then_module ? route.other : route.module_target;
}

// Where the 2000 edition stops at what GB18030-2022 has (a four-byte code of another plane in
// the source, a character beyond U+FFFF for the target), the option that converts it, when the
// directory's modules have that conversion and the other side has the character.
std::string edition_hint(const input_unit &at, const illegal_input_log &log,
                         const conversion_route &route,
                         const std::vector<std::pair<std::string, std::string>> &conversions) {
  const std::string &target = module_written(route);
  if (at.illegal == illegal_kind::supplementary && !of_the_basic_plane_alone(target) &&
      modules_convert(conversions, "GB18030-2022", target))
    return _("; -f GB18030-2022 converts it");
  const std::optional<char32_t> code_point = at.illegal ? std::nullopt : log.code_point_of(at);
  if (code_point && *code_point > 0xFFFF && same_name(target, "GB18030") &&
      modules_convert(conversions, route.module_source, "GB18030-2022"))
    return _("; -t GB18030-2022 converts it");
  return "";
}

std::string stop_message(const std::string &name, const input_unit &at,
                         const illegal_input_log &log, const std::string &hint) {
  const std::string position = std::to_string(at.offset);
  if (at.illegal == illegal_kind::truncated)
    return name + _(": incomplete character or shift sequence at end of buffer (position ") +
           position + ")";
  if (!at.illegal || at.illegal == illegal_kind::supplementary)
    return name + ": " + log.describe(at) + _(", at position ") + position + hint;
  return name + _(": illegal input sequence at position ") + position;
}

int list_conversions(const std::filesystem::path &dir) {
  print(conversion_list_text(conversions_in(dir)));
  return exit_clean;
}

// A handle of the route: the module's own, or the module chained with iconv(3) or with the
// second module (the target's, from UTF-8).
std::unique_ptr<conversion_handle> open_route(const conversion_route &route,
                                              const icv_host::module &m,
                                              const icv_host::module *second, int flags,
                                              const options &o, const source_classifier *units) {
  switch (route.kind) {
  case route_kind::module:
    return std::make_unique<module_handle>(open_handle(m, flags));
  case route_kind::module_then_iconv:
    return std::make_unique<module_then_step>(m, flags & (CONV_UNHEX_ILLEGAL | CONV_UNHEX_NON_ID),
                                              std::make_unique<iconv_step>(route.other, o.translit),
                                              o.translit, flags, *units);
  case route_kind::module_then_module:
    // The escapes that --unhex restores are of the target's bytes: the second module restores
    // them, and the first passes them on as text.
    return std::make_unique<module_then_step>(
        m, 0, std::make_unique<module_step>(*second, route.other, flags), o.translit, flags,
        *units);
  case route_kind::iconv_then_module:
    break;
  }
  return std::make_unique<iconv_then_module>(m, route.other, flags);
}

int convert(const options &o, const std::filesystem::path &dir, diagnostics &diag) {
  const auto conversions = conversions_in(dir);
  const conversion_route route = route_between(conversions, o.from, o.to);
  const std::string &source = route.module_source;
  const std::string &target = route.module_target;
  // The set that the output is written in, as messages name it.
  const std::string &written =
      route.kind == route_kind::module_then_iconv ? route.other : module_written(route);
  std::optional<iconv_units> other_units;
  if (route.kind == route_kind::iconv_then_module)
    other_units.emplace(route.other);
  const source_classifier *const units = other_units ? &*other_units : classifier_for(source);
  const std::string &read = route.kind == route_kind::iconv_then_module ? route.other : source;
  if (units == nullptr && (o.report || o.check))
    throw fatal_error(std::string(o.check ? "--check" : "--report") +
                      _(" names each illegal unit, and icv does not know the units of ") +
                      quoted_name(read) + _("; convert without it"));
  if (route.kind == route_kind::module_then_iconv && o.unhex)
    throw fatal_error(_("--unhex restores bytes of the module's target, and iconv(3) writes ") +
                      quoted_name(written) + _("; convert to UTF-8 with it"));
  std::optional<icv_host::module> loaded;
  std::optional<icv_host::module> second;
  try {
    loaded.emplace(icv_host::module::load(dir, source, target));
    if (route.kind == route_kind::module_then_module)
      second.emplace(icv_host::module::load(dir, target, route.other));
  } catch (const icv_host::load_error &e) {
    throw fatal_error(_("cannot load conversion from ") + quoted_name(o.from) + _(" to ") +
                      quoted_name(o.to) + ": " + shown_name(e.what()));
  }
  // --check reads every input to its end, whatever the policy.
  const illegal_policy policy =
      o.check && o.policy == illegal_policy::stop ? illegal_policy::drop : o.policy;
  const int flags = handle_flags(o, policy, units != nullptr);
  const icv_host::module *const second_module = second ? &*second : nullptr;
  const std::unique_ptr<conversion_handle> handle =
      open_route(route, *loaded, second_module, flags, o, units);
  if (units == nullptr && policy != illegal_policy::stop && !o.silent)
    diag.message(_("warning: icv does not know the units of ") + quoted_name(read) +
                 _(": the module acts on illegal input by its own flags, and icv cannot count it"));
  // UTF-8 has every character: no call of a conversion into it has a character to count.
  const bool target_may_lack = !same_name(written, "UTF-8");
  if (o.translit && target_may_lack && !o.silent && !transliteration_library_loaded())
    diag.message(_("warning: the module cannot load its transliteration library: //TRANSLIT "
                   "writes the replacement character of ") +
                 quoted_name(written) + _(" instead"));

  discarding_sink nothing;
  std::optional<output_file> file;
  if (!o.check)
    o.output ? file.emplace(*o.output) : file.emplace();
  byte_sink &sink = o.check ? static_cast<byte_sink &>(nothing) : *file;

  stream_settings settings;
  settings.policy = policy;
  settings.non_identical = non_identical_policy_of(o);
  settings.chunk_size = o.chunk_size;
  settings.units = units;
  settings.target_may_lack = target_may_lack;
  settings.name_each = o.report || o.check;
  settings.handles_hold_text = o.unhex;
  settings.substitute = [&m = *loaded](std::span<const unsigned char> bytes) {
    return substitute(m, bytes);
  };
  // The target's codes serve where the classifier gives every code point, as UTF-8's does.
  std::optional<target_codes> codes;
  if (route.kind == route_kind::module && settings.target_may_lack && units == &utf8_classifier())
    codes = target_codes::of(*loaded, target);
  if (codes)
    settings.codes = &*codes;
  settings.open_probe = [&route, &m = *loaded, second_module, flags, &o, units] {
    return open_route(route, m, second_module, flags, o, units);
  };
  parallel_settings parallel{1, o.piece_size, o.unhex, settings, nullptr};
  if (codes)
    parallel.make_codes = [&m = *loaded, &t = target] { return target_codes::of(m, t); };
  stream_converter converter(*handle, std::move(settings), sink);
  progress_meter progress(diag, progress_wanted(o.silent, file && file->is_terminal()));
  illegal_input_log log(
      diag, progress,
      {o.report || o.check, !o.silent && o.policy == illegal_policy::hex && !o.unhex}, units,
      written);

  std::vector<std::string> inputs = o.inputs;
  if (inputs.empty())
    inputs.emplace_back("-");
  // A file that cannot be opened is reported and passed over, as iconv(1) does; the status is
  // then 2 and an output file of -o keeps its old contents.
  bool input_missed = false;
  for (const std::string &path : inputs) {
    std::optional<input_file> opened;
    try {
      opened.emplace(path);
    } catch (const fatal_error &e) {
      diag.message(e.what());
      input_missed = true;
      continue;
    }
    input_file &input = *opened;
    log.start_input(input.name());
    progress.start(input.name(), input.size());
    // A named regular file is cut for threads; standard input may start past its file's start.
    // A chain through UTF-8 runs on one thread: iconv(3) may begin its output with a byte-order
    // mark or a shift state, which every piece would then repeat, and a chain of two modules
    // goes as the chains with iconv(3) do.
    parallel.threads =
        threads_for(o.threads, path == "-" ? std::nullopt : input.size(),
                    units != nullptr && has_cut_rule(*units) && route.kind == route_kind::module);
    const std::optional<input_unit> stop =
        parallel.threads > 1 && *input.size() > o.piece_size
            ? parallel_converter(parallel).convert(input, sink, log)
            : converter.convert(input, log);
    progress.finish();
    if (stop) {
      diag.message(
          stop_message(input.name(), *stop, log, edition_hint(*stop, log, route, conversions)));
      return exit_illegal; // an output file of -o keeps its old contents
    }
  }
  if (file && !input_missed)
    if (const std::optional<std::string> warning = file->commit(); warning && !o.silent)
      diag.message(*warning);
  if (log.sequences() > 0 && !o.silent)
    diag.message(summary_text(log.sequences(), log.bytes(), summary_verb(o)));
  if (log.non_identical_characters() > 0 && !o.silent)
    diag.message(non_identical_summary(log.non_identical_characters(), written, summary_verb(o)));
  if (input_missed)
    return exit_trouble;
  return log.sequences() + log.non_identical_characters() == 0 ? exit_clean : exit_illegal;
}

int run(std::span<const std::string_view> args) {
  diagnostics diag;
  options o;
  try {
    o = parse_options(args);
  } catch (const usage_error &e) {
    diag.message(e.what());
    std::fputs(_("Try 'icv --help' for more information.\n"), stderr);
    return exit_trouble;
  }
  try {
    if (o.help) {
      print(_(help_text) + std::string(_("Report bugs to: ")) + "<" + bug_report_address + ">\n");
      return exit_clean;
    }
    if (o.usage) {
      print(usage_text);
      return exit_clean;
    }
    if (o.version) {
      print(version_text());
      return exit_clean;
    }
    const std::filesystem::path dir =
        o.module_dir ? std::filesystem::path(*o.module_dir) : default_module_directory();
    if (o.list)
      return list_conversions(dir);
    return convert(o, dir, diag);
  } catch (const output_closed &) {
    // Quietly, with the status of the programs of a pipeline that its reader left.
    diag.clear_progress();
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return exit_trouble;
  } catch (const fatal_error &e) {
    diag.message(e.what());
    return exit_trouble;
  } catch (const std::exception &e) {
    diag.message(_("internal error: ") + shown_name(e.what()));
    return exit_trouble;
  }
}

} // namespace

} // namespace icv

int main(int argc, char **argv) {
  // A closed pipe shows as EPIPE from write(), so that the program ends as it chooses.
  std::signal(SIGPIPE, SIG_IGN);
  icv::start_translation();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return icv::run(args);
}
