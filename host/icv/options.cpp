/*
 * Reads the command line in one pass from left to right: each word is an input, a long option or a
 * cluster of short ones, options are looked up in a single table, and apply() stores what they ask
 * for in the result. Policies that exclude each other are refused as soon as the second one is
 * met; the clash of --check and -o is looked for after the pass, so their order doesn't matter.
 * The suffixes of the two charset names are taken off last and go through the same policy check as
 * the options.
 */
#include "options.h"

#include <charconv>
#include <vector>

#include "charset_names.h"
#include "shown_name.h"
#include "translation.h"

namespace icv {

namespace {

enum class option_id {
  from,
  to,
  output,
  drop,
  silent,
  list,
  replace,
  hex,
  unhex,
  report,
  check,
  module_dir,
  help,
  usage,
  version,
  chunk_size,
  threads,
  piece_size, // for tests: pieces of a few bytes, so that small files are cut often
};

// An option may lack one of its two spellings: '\0' stands for no short name and an empty long
// name for no long one, as with -c, which find_long() passes over.
struct option_entry {
  option_id id;
  char short_name; // '\0' when it has none
  std::string_view long_name;
  bool takes_value;
};

// Since long names may be shortened, a new row can make a beginning ambiguous that was unique
// before: "--repl" finds replace, but "--rep" fits report as well and is refused.
constexpr option_entry option_table[] = {
    {option_id::from, 'f', "from-code", true},    {option_id::to, 't', "to-code", true},
    {option_id::output, 'o', "output", true},     {option_id::drop, 'c', "", false},
    {option_id::silent, 's', "silent", false},    {option_id::list, 'l', "list", false},
    {option_id::replace, '\0', "replace", false}, {option_id::hex, '\0', "hex", false},
    {option_id::unhex, '\0', "unhex", false},     {option_id::report, '\0', "report", false},
    {option_id::check, '\0', "check", false},     {option_id::module_dir, '\0', "module-dir", true},
    {option_id::help, '?', "help", false},        {option_id::usage, '\0', "usage", false},
    {option_id::version, 'V', "version", false},  {option_id::chunk_size, '\0', "chunk-size", true},
    {option_id::threads, 'j', "threads", true},   {option_id::piece_size, '\0', "piece-size", true},
};

const option_entry *find_short(char c) {
  for (const option_entry &opt : option_table)
    if (opt.short_name == c)
      return &opt;
  return nullptr;
}

// The option of that name, or of which the name is a unique beginning ("--sil"), as getopt
// takes long options.
const option_entry &find_long(std::string_view arg, std::string_view name) {
  std::vector<const option_entry *> candidates;
  for (const option_entry &opt : option_table) {
    // Every name starts with the empty string, so "--=x" would fit the whole table; it is reported
    // as unrecognized instead.
    if (opt.long_name.empty() || !opt.long_name.starts_with(name) || name.empty())
      continue;
    // An exact name wins at once, so an option stays reachable even if its name is also the
    // beginning of a longer one.
    if (opt.long_name == name)
      return opt;
    candidates.push_back(&opt);
  }
  if (candidates.empty())
    throw usage_error(_("unrecognized option ") + quoted_name(arg, "'", "'"));
  if (candidates.size() > 1) {
    std::string names;
    for (const option_entry *opt : candidates)
      names += " '--" + std::string(opt->long_name) + "'";
    throw usage_error(_("option ") + quoted_name(arg, "'", "'") +
                      _(" is ambiguous; possibilities:") + names);
  }
  return *candidates.front();
}

// from_chars() skips no spaces and takes no sign for an unsigned type, and it reports empty text
// and overflow through ec. It stops without an error at the first character that is no digit, so
// the end is compared too: "64k" is refused, not read as 64.
std::size_t parse_chunk_size(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > max_chunk_size)
    throw usage_error(_("invalid chunk size ") + quoted_name(text, "'", "'") + " (1 to " +
                      std::to_string(max_chunk_size) + _(" bytes)"));
  return value;
}

// Unlike the two sizes, 0 is a valid value here. It is stored as a number, which keeps it apart
// from an absent -j.
unsigned parse_threads(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > max_threads)
    throw usage_error("invalid number of threads " + quoted_name(text, "'", "'") +
                      " (0 for every CPU, up to " + std::to_string(max_threads) + ")");
  return value;
}

std::size_t parse_piece_size(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0)
    throw usage_error("invalid piece size " + quoted_name(text, "'", "'"));
  return value;
}

// The policy stop doubles as "none chosen yet". Repeating the same choice is harmless, so "-c -c"
// passes, while "-c --hex" throws.
void set_policy(options &o, illegal_policy policy) {
  if (o.policy != illegal_policy::stop && o.policy != policy)
    throw usage_error(_("-c, --replace and --hex exclude each other"));
  o.policy = policy;
}

// The value is empty for an option that takes none. When an option is repeated the last value
// stands, and "-o x -o -" goes back to standard output because "-" clears the earlier name.
void apply(options &o, option_id id, std::string_view value) {
  switch (id) {
  case option_id::from:
    o.from = value;
    break;
  case option_id::to:
    o.to = value;
    break;
  case option_id::output:
    // "-" is standard output, as for iconv(1).
    if (value == "-")
      o.output.reset();
    else
      o.output = std::string(value);
    break;
  case option_id::drop:
    set_policy(o, illegal_policy::drop);
    break;
  case option_id::replace:
    set_policy(o, illegal_policy::replace);
    break;
  case option_id::hex:
    set_policy(o, illegal_policy::hex);
    break;
  case option_id::silent:
    o.silent = true;
    break;
  case option_id::list:
    o.list = true;
    break;
  case option_id::unhex:
    o.unhex = true;
    break;
  case option_id::report:
    o.report = true;
    break;
  case option_id::check:
    o.check = true;
    break;
  case option_id::module_dir:
    o.module_dir = std::string(value);
    break;
  case option_id::help:
    o.help = true;
    break;
  case option_id::usage:
    o.usage = true;
    break;
  case option_id::version:
    o.version = true;
    break;
  case option_id::chunk_size:
    o.chunk_size = parse_chunk_size(value);
    break;
  case option_id::threads:
    o.threads = parse_threads(value);
    break;
  case option_id::piece_size:
    o.piece_size = parse_piece_size(value);
    break;
  }
}

} // namespace

options parse_options(std::span<const std::string_view> args) {
  options o;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is kept as an input name, and after "--" even words that begin with '-' are
    // inputs.
    if (only_files || arg == "-" || !arg.starts_with('-')) {
      o.inputs.emplace_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t eq = body.find('=');
      // Without a '=', eq is npos and substr() gives the whole body as the name.
      const option_entry *opt = &find_long(arg, body.substr(0, eq));
      std::string_view value;
      if (opt->takes_value) {
        // "--to=" gives an empty value and leaves the next argument alone. Without '=' the next
        // argument is taken whatever it looks like, so "--to --hex" makes "--hex" the charset
        // name.
        if (eq != std::string_view::npos)
          value = body.substr(eq + 1);
        else if (i + 1 < args.size())
          value = args[++i];
        else
          throw usage_error(_("option ") + quoted_name(arg, "'", "'") + _(" requires an argument"));
      } else if (eq != std::string_view::npos) {
        throw usage_error("option '--" + std::string(opt->long_name) +
                          _("' doesn't allow an argument"));
      }
      apply(o, opt->id, value);
    } else {
      // A cluster of short options; one that takes a value takes the rest of the cluster or
      // the next argument.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const option_entry *opt = find_short(arg[k]);
        if (opt == nullptr)
          throw usage_error(_("invalid option -- ") +
                            quoted_name(std::string(1, arg[k]), "'", "'"));
        std::string_view value;
        // In "-cfGBK", c is applied first, then f takes "GBK" as its value. Moving k to the end of
        // the word stops the loop from reading the letters of the value as options.
        if (opt->takes_value) {
          if (k + 1 < arg.size())
            value = arg.substr(k + 1);
          else if (i + 1 < args.size())
            value = args[++i];
          else
            throw usage_error(_("option requires an argument -- ") +
                              quoted_name(std::string(1, arg[k]), "'", "'"));
          k = arg.size();
        }
        apply(o, opt->id, value);
      }
    }
  }
  // "-o -" has left the output unset, so it may stand beside --check.
  if (o.check && o.output)
    throw usage_error(_("--check writes no output; -o cannot be used with it"));
  // Suffixes of either name: //IGNORE is -c.
  for (std::string *name : {&o.from, &o.to}) {
    // Done after the pass, so only the last name given on each side counts. A name with //IGNORE
    // together with --hex is refused like -c with --hex, and //TRANSLIT on one name is enough to
    // turn transliteration on.
    const charset_argument argument = parse_charset(*name);
    *name = argument.name;
    if (argument.ignore)
      set_policy(o, illegal_policy::drop);
    o.translit = o.translit || argument.translit;
  }
  return o;
}

} // namespace icv
