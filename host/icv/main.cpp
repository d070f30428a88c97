// icv: converts files from one character set to another through a conversion module, in the
// habits of iconv(1).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "conversion_list.h"
#include "diagnostics.h"
#include "fatal_error.h"
#include "host/icv_host.h"
#include "illegal_input_log.h"
#include "input_file.h"
#include "module_directory.h"
#include "options.h"
#include "output_file.h"
#include "progress_meter.h"
#include "stream_converter.h"
#include "usage_text.h"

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
    throw fatal_error(with_reason("cannot write output", errno));
  }
}

const char *summary_verb(const options &o) {
  if (o.check)
    return "found";
  switch (o.policy) {
  case illegal_policy::drop:
    return "dropped";
  case illegal_policy::replace:
    return "replaced";
  case illegal_policy::hex:
    return "escaped";
  case illegal_policy::stop:
    break;
  }
  return "met";
}

std::string stop_message(const std::string &name, const illegal_sequence &at) {
  if (at.kind == illegal_kind::truncated)
    return name + ": incomplete character or shift sequence at end of buffer (position " +
           std::to_string(at.offset) + ")";
  if (at.kind == illegal_kind::supplementary)
    return name + ": " + describe(at.kind, at.view()) + ", at position " +
           std::to_string(at.offset);
  return name + ": illegal input sequence at position " + std::to_string(at.offset);
}

int list_conversions(const std::filesystem::path &dir) {
  print(conversion_list_text(conversions_in(dir)));
  return exit_clean;
}

int convert(const options &o, const std::filesystem::path &dir, diagnostics &diag) {
  const auto conversion = find_conversion(conversions_in(dir), o.from, o.to);
  if (!conversion)
    throw fatal_error("conversion from `" + o.from + "' to `" + o.to + "' is not supported");
  std::optional<icv_host::module> loaded;
  try {
    loaded.emplace(icv_host::module::load(dir, conversion->first, conversion->second));
  } catch (const icv_host::load_error &e) {
    throw fatal_error("cannot load conversion from `" + o.from + "' to `" + o.to +
                      "': " + e.what());
  }
  std::optional<icv_host::handle> handle;
  try {
    handle.emplace(*loaded,
                   (o.unhex ? CONV_UNHEX_ILLEGAL : 0) | (o.translit ? CONV_TRANSLIT_NON_ID : 0));
  } catch (const std::system_error &e) {
    throw fatal_error(with_reason("cannot open a conversion handle", e.code().value()));
  }

  discarding_sink nothing;
  std::optional<output_file> file;
  if (!o.check)
    o.output ? file.emplace(*o.output) : file.emplace();
  byte_sink &sink = o.check ? static_cast<byte_sink &>(nothing) : *file;

  // --check reads every input to its end, whatever the policy.
  const stream_settings settings{
      o.check && o.policy == illegal_policy::stop ? illegal_policy::drop : o.policy, o.chunk_size};
  stream_converter converter(*handle, settings, sink);
  progress_meter progress(diag, !o.silent && ::isatty(STDERR_FILENO) == 1);
  illegal_input_log log(
      diag, progress,
      {o.report || o.check, !o.silent && o.policy == illegal_policy::hex && !o.unhex});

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
    const std::optional<illegal_sequence> stop = converter.convert(input, log);
    progress.finish();
    if (stop) {
      diag.message(stop_message(input.name(), *stop));
      return exit_illegal; // an output file of -o keeps its old contents
    }
  }
  if (file && !input_missed)
    if (const std::optional<std::string> warning = file->commit(); warning && !o.silent)
      diag.message(*warning);
  if (log.sequences() > 0 && !o.silent)
    diag.message(summary_text(log.sequences(), log.bytes(), summary_verb(o)));
  if (input_missed)
    return exit_trouble;
  return log.sequences() == 0 ? exit_clean : exit_illegal;
}

int run(std::span<const std::string_view> args) {
  diagnostics diag;
  options o;
  try {
    o = parse_options(args);
  } catch (const usage_error &e) {
    diag.message(e.what());
    std::fputs("Try 'icv --help' for more information.\n", stderr);
    return exit_trouble;
  }
  try {
    if (o.help) {
      print(help_text);
      return exit_clean;
    }
    if (o.usage) {
      print(usage_text);
      return exit_clean;
    }
    if (o.version) {
      print(version_text);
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
    diag.message(std::string("internal error: ") + e.what());
    return exit_trouble;
  }
}

} // namespace

} // namespace icv

int main(int argc, char **argv) {
  // A closed pipe shows as EPIPE from write(), so that the program ends as it chooses.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return icv::run(args);
}
