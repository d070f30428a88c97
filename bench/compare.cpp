// icv_compare: times GB18030 -> UTF-8 conversion of whole in-memory corpora through the module
// (loaded from its file, as a host loads it) and each of its kernels, glibc's iconv(3), ICU,
// encoding_rs and a plain table loop over the module's tables, in one run on one CPU, and prints
// the figures and the targets as Markdown tables; then, in a section of its own, the
// reverse direction: the corpora converted to UTF-8 and back through the UTF-8 to GB18030 module
// and each of its kernels, glibc, encoding_rs (both builds: default features and
// fast-gb-hanzi-encode) and a flat-table loop.
//
//   icv_compare [--corpus DIR] [--module FILE] [--reverse-module FILE] [--rounds N] [--cpu N]
//               [--window BYTES] [--only NAME] [--encoding-rs LIBRARY]
//               [--encoding-rs-fast LIBRARY] [--table FILE] [--clock wall|thread]
//   icv_compare --family [--corpus DIR] [--modules DIR] [--rounds N] [--cpu N] [--only NAME]
//               [--clock wall|thread]
//   icv_compare --list-kernels
//
// --clock thread times each run by the CPU time of the thread instead of the wall clock, leaving
// out the time that other work on the machine takes the CPU; --clock wall is the default.
// --family compares the modules of the rest of the GB18030 family (bench/family_compare.h)
// instead, loaded from the module directory; --list-kernels names the kernels that this
// processor runs in either direction's table, one a line, for runs under ICV_KERNEL.
//
// The figures go to standard output, progress to standard error. --table also writes the figures
// as tab-separated values (corpus, converter, median, min and max MB/s), which bench/plot.py draws.
// encoding_rs runs where its peer library was built (bench/encoding_rs/); the report says when
// it was not.
//
// Each corpus runs a set of cases (a converter, its flags, whole buffer or input windows). Every
// case is run once to warm up, then the rounds run every case in turn, so drifts of the machine
// hit all cases alike. Each run's output is checksummed; all cases of a corpus that must write
// the same text are compared, and any difference ends the run with an error and no figures.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "bench/encoding_rs_peer.h"
#include "bench/family_compare.h"
#include "bench/kernel_peer.h"
#include "bench/peers.h"
#include "bench/plain_table_loop.h"
#include "bench/processor_features.h"
#include "bench/timing.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

struct options {
  fs::path corpus = ICV_BENCH_CORPUS_DIR;
  fs::path module = ICV_BENCH_MODULE_FILE;
  fs::path reverse_module = ICV_BENCH_REVERSE_MODULE_FILE;
  int rounds = 5;
  int cpu = -1;
  size_t window = 64 * 1024;
  std::string only;
  fs::path encoding_rs = ICV_BENCH_ENCODING_RS_FILE;
  fs::path encoding_rs_fast = ICV_BENCH_ENCODING_RS_FAST_FILE;
  fs::path table;
  fs::path modules = ICV_BENCH_MODULE_DIR;
  bool family = false;
  bool list_kernels = false;
};

// The corpora that bench/make_corpora.sh writes, in the order of the report.
const char *const legal_corpora[] = {"mostly-chinese", "mostly-ascii", "pure-ascii",
                                     "four-byte-bmp"};
const char *const illegal_corpus = "illegal-heavy";

std::vector<bench_case> legal_cases(const icv_host::module &m, size_t window) {
  const std::string w = std::to_string(window / 1024) + " KiB chunks";
  std::vector<bench_case> cases;
  cases.emplace_back("module", bench::module_converter(m, 0), 0, "text");
  cases.emplace_back("module, " + w, bench::module_converter(m, 0), window, "text");
  cases.emplace_back("module, UNHEX", bench::module_converter(m, CONV_UNHEX_ILLEGAL), 0, "text");
  cases.emplace_back("glibc iconv(3)", bench::glibc_converter("UTF-8"), 0, "text", nullptr, true);
  cases.emplace_back("glibc, " + w, bench::glibc_converter("UTF-8"), window, "text");
  cases.emplace_back("ICU", bench::icu_converter(), 0, "text");
  cases.emplace_back("ICU, " + w, bench::icu_converter(), window, "text");
  cases.emplace_back("plain table loop", bench::plain_table_loop_converter(), 0, "text");
  return cases;
}

std::vector<bench_case> illegal_cases(const icv_host::module &m, size_t window) {
  const std::string w = std::to_string(window / 1024) + " KiB chunks";
  std::vector<bench_case> cases;
  cases.emplace_back("module, DROP", bench::module_converter(m, CONV_DROP_ILLEGAL), 0, "dropped");
  cases.emplace_back("module, HEX", bench::module_converter(m, CONV_HEX_ILLEGAL), 0, "dropped",
                     strip_hex_escapes);
  cases.emplace_back("module, DROP, " + w, bench::module_converter(m, CONV_DROP_ILLEGAL), window,
                     "dropped");
  cases.emplace_back("module, DROP|UNHEX",
                     bench::module_converter(m, CONV_DROP_ILLEGAL | CONV_UNHEX_ILLEGAL), 0,
                     "dropped");
  cases.emplace_back("glibc //IGNORE", bench::glibc_converter("UTF-8//IGNORE"), 0, "dropped",
                     nullptr, true);
  return cases;
}

// A row for each kernel that the processor runs, forced in the linked instance: without flags on
// the legal corpora, dropping illegal input on the illegal one.
void add_kernel_cases(std::vector<bench_case> &cases, bool illegal) {
  for (const std::string &kernel : bench::runnable_kernels()) {
    if (illegal)
      cases.emplace_back("module, DROP, " + kernel + " kernel",
                         bench::kernel_converter(kernel, CONV_DROP_ILLEGAL), 0, "dropped");
    else
      cases.emplace_back("module, " + kernel + " kernel", bench::kernel_converter(kernel, 0), 0,
                         "text");
  }
}

// The peers that are not always there, for the corpora without illegal input: encoding_rs where
// its library was built.
void add_optional_peers(std::vector<bench_case> &cases, const options &opt) {
  if (opt.encoding_rs.empty())
    return;
  const std::string w = std::to_string(opt.window / 1024) + " KiB chunks";
  cases.emplace_back("encoding_rs", bench::encoding_rs_converter(opt.encoding_rs), 0, "text");
  cases.emplace_back("encoding_rs, " + w, bench::encoding_rs_converter(opt.encoding_rs), opt.window,
                     "text");
}

corpus_result run_corpus(const std::string &name, const fs::path &file, const icv_host::module &m,
                         const options &opt) {
  const std::string in = read_file(file);
  const bool illegal = name == illegal_corpus;
  corpus_result result{name, in.size(),
                       illegal ? illegal_cases(m, opt.window) : legal_cases(m, opt.window)};
  add_kernel_cases(result.cases, illegal);
  if (!illegal)
    add_optional_peers(result.cases, opt);
  // Room for the largest output: three UTF-8 bytes per input byte at most, six ("IL--XX") for
  // hex-replaced illegal bytes.
  std::vector<char> out(in.size() * (illegal ? 6 : 3) + 64);
  run_cases(name, in, result.cases, out, opt.rounds);
  return result;
}

// The reverse direction, UTF-8 to GB18030, on a corpus converted to UTF-8 (by glibc, which
// agrees with the module on every corpus): the reverse module against glibc.
corpus_result run_reverse_corpus(const std::string &name, const fs::path &file,
                                 const icv_host::module &reverse, const options &opt) {
  const std::string gb18030 = read_file(file);
  std::vector<char> out(gb18030.size() * 3 + 64);
  const size_t n = bench::glibc_converter("UTF-8")->run(gb18030, out, 0);
  const std::string in(out.data(), n);
  const std::string w = std::to_string(opt.window / 1024) + " KiB chunks";
  corpus_result result{name + " (UTF-8)", in.size(), {}};
  result.cases.emplace_back("module", bench::module_converter(reverse, 0), 0, "text");
  result.cases.emplace_back("module, " + w, bench::module_converter(reverse, 0), opt.window,
                            "text");
  result.cases.emplace_back("glibc iconv(3)", bench::glibc_converter("GB18030", "UTF-8"), 0, "text",
                            nullptr, true);
  result.cases.emplace_back("flat-table loop", bench::flat_table_loop_converter(), 0, "text");
  for (const std::string &kernel : bench::runnable_kernels(bench::direction::reverse))
    result.cases.emplace_back("module, " + kernel + " kernel",
                              bench::kernel_converter(kernel, 0, bench::direction::reverse), 0,
                              "text");
  if (!opt.encoding_rs.empty())
    result.cases.emplace_back("encoding_rs", bench::encoding_rs_encoder(opt.encoding_rs), 0,
                              "text");
  if (!opt.encoding_rs_fast.empty())
    result.cases.emplace_back("encoding_rs, fast-gb-hanzi-encode",
                              bench::encoding_rs_encoder(opt.encoding_rs_fast), 0, "text");
  // out has room: a GB18030 code is at most twice as long as the UTF-8 form of its character,
  // which is at most one and a half times as long as the code in the corpus.
  run_cases(result.name, in, result.cases, out, opt.rounds);
  return result;
}

// The kernel rows that judge the targets on this processor. The module loaded from its file (the
// row "module") runs the default kernel. Where the processor has AVX-512, the forced avx2 row
// stands in for the default kernel of a processor that has only AVX2 and is judged by the same
// targets (that the avx512 row is no slower than it is one of kernel_order_targets).
struct judged_kernels {
  std::string default_kernel = bench::default_kernel();
  std::string default_reverse_kernel = bench::default_kernel(bench::direction::reverse);
  bool avx2_stands_in = stands_in(bench::direction::forward);
  bool reverse_avx2_stands_in = stands_in(bench::direction::reverse);

  static bool stands_in(bench::direction d) {
    const std::vector<std::string> runnable = bench::runnable_kernels(d);
    const auto runs = [&](const char *name) {
      return std::find(runnable.begin(), runnable.end(), name) != runnable.end();
    };
    return runs("avx2") && runs("avx512");
  }
};

// The targets of one corpus; those against encoding_rs only where it ran.
std::vector<target> corpus_targets(const corpus_result &r, const judged_kernels &k,
                                   bool with_encoding_rs, const std::string &w) {
  std::vector<target> t;
  // The default kernel's targets, and the same for the avx2 row where it stands in for it.
  const auto default_and_stand_in = [&](const std::string &what, const std::string &row,
                                        const std::string &kernel_row, const std::string &slower,
                                        double goal) {
    t.push_back({"default kernel (" + k.default_kernel + ") " + what, row, slower, goal});
    if (k.avx2_stands_in)
      t.push_back(
          {"avx2 kernel (standing in for an AVX2-only default) " + what, kernel_row, slower, goal});
  };
  if (r.name == illegal_corpus) {
    default_and_stand_in("DROP vs glibc //IGNORE", "module, DROP", "module, DROP, avx2 kernel",
                         "glibc //IGNORE", 2);
    return t;
  }
  const std::map<std::string, double> glibc_goals = {
      {"mostly-chinese", 4}, {"mostly-ascii", 6}, {"pure-ascii", 20}, {"four-byte-bmp", 3}};
  default_and_stand_in("vs glibc", "module", "module, avx2 kernel", "glibc iconv(3)",
                       glibc_goals.at(r.name));
  if (with_encoding_rs) {
    // At least 1.5x on the real texts, ahead on the others.
    const bool real_text = r.name == "mostly-chinese" || r.name == "mostly-ascii";
    default_and_stand_in("vs encoding_rs", "module", "module, avx2 kernel", "encoding_rs",
                         real_text ? 1.5 : 1);
  }
  if (r.name == "mostly-chinese")
    t.push_back({"portable kernel vs glibc", "module, portable kernel", "glibc iconv(3)", 3});
  t.push_back({"portable kernel no slower than the plain table loop", "module, portable kernel",
               "plain table loop", 1});
  t.push_back({w + " within 10% of the whole buffer", "module, " + w, "module", 0.9});
  return t;
}

// Each kernel row of a corpus that its table picks by itself, against every kernel row before it
// (rows labelled prefix + kernel + " kernel", in the order of the table): at least as fast, or
// the table must not pick it on this processor.
std::vector<target> kernel_order_targets(const corpus_result &r, const std::string &prefix,
                                         bool reverse) {
  const std::string suffix = " kernel";
  std::vector<std::string> before;
  std::vector<target> t;
  for (const bench_case &c : r.cases) {
    const std::string &label = c.label;
    if (label.size() <= prefix.size() + suffix.size() || label.rfind(prefix, 0) != 0 ||
        label.compare(label.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string kernel =
        label.substr(prefix.size(), label.size() - prefix.size() - suffix.size());
    if (kernel.find(',') != std::string::npos)
      continue;
    if (bench::chosen_by_default(kernel, reverse))
      for (const std::string &earlier : before)
        t.push_back({kernel + " kernel no slower than the " + earlier + " kernel before it", label,
                     prefix + earlier + suffix, 1});
    before.push_back(kernel);
  }
  return t;
}

void print_targets(const std::vector<corpus_result> &results, bool with_encoding_rs,
                   const std::string &w) {
  const judged_kernels k;
  std::cout << "\nTargets: the row \"module\" runs the default kernel, " << k.default_kernel
            << (k.avx2_stands_in ? "; with AVX-512 here, the forced avx2 row stands in for the "
                                   "default kernel of a processor that has only AVX2"
                                 : "")
            << ". Each target is a ratio of medians: the first row against the second.\n\n";
  print_targets_head();
  for (const corpus_result &r : results) {
    for (const target &t : corpus_targets(r, k, with_encoding_rs, w))
      print_target(r, t);
    const bool illegal = r.name == illegal_corpus;
    for (const target &t : kernel_order_targets(r, illegal ? "module, DROP, " : "module, ", false))
      print_target(r, t);
  }
}

// The module's kernels: the default one, which the module loaded from its file runs, and those that
// this processor lacks, which have no row.
std::string kernels_line(bench::direction d = bench::direction::forward) {
  const std::vector<std::string> runnable = bench::runnable_kernels(d);
  std::string lacked;
  for (const std::string &kernel : bench::all_kernels(d))
    if (std::find(runnable.begin(), runnable.end(), kernel) == runnable.end())
      lacked += (lacked.empty() ? "" : ", ") + kernel;
  const std::string named = bench::named_kernel();
  return "Kernel: " + bench::default_kernel(d) +
         (named.empty() ? " (the default here" : " (ICV_KERNEL=" + named + ", the choice here") +
         ", which the module's rows run); the kernel rows force each kernel in "
         "the instance linked into icv_compare" +
         (lacked.empty() ? std::string() : "; not run on this processor: " + lacked) + ".";
}

// The figures of every case as tab-separated values, one line per corpus and case, for the chart.
void write_table(const std::vector<corpus_result> &results, const fs::path &path) {
  std::ofstream f(path);
  f << "corpus\tconverter\tmedian_mb_s\tmin_mb_s\tmax_mb_s\n";
  for (const corpus_result &r : results)
    for (const bench_case &c : r.cases) {
      const bench::summary s = bench::summarize(c.seconds);
      f << r.name << '\t' << c.label << '\t' << fixed(megabytes_per_second(r.bytes, s.median), 1)
        << '\t' << fixed(megabytes_per_second(r.bytes, s.max), 1) << '\t'
        << fixed(megabytes_per_second(r.bytes, s.min), 1) << '\n';
    }
  if (!f.flush())
    throw std::runtime_error("cannot write " + path.string());
}

// The targets of UTF-8 to GB18030 on one corpus: on the real texts the default kernel (the row
// "module") and the avx2 row where it stands in for an AVX2-only default at least 5x glibc and 2x
// the flat-table loop; on every corpus the portable kernel no slower than the flat-table loop.
// That each kernel is no slower than those before it is one of kernel_order_targets.
std::vector<target> reverse_targets(const corpus_result &r, const judged_kernels &k) {
  std::vector<target> t;
  if (r.name.rfind("mostly-", 0) == 0)
    for (const auto &[slower, goal] :
         {std::pair{"glibc iconv(3)", 5.0}, {"flat-table loop", 2.0}}) {
      t.push_back({"default kernel (" + k.default_reverse_kernel + ") vs " + slower, "module",
                   slower, goal});
      if (k.reverse_avx2_stands_in)
        t.push_back({"avx2 kernel (standing in for an AVX2-only default) vs " + std::string(slower),
                     "module, avx2 kernel", slower, goal});
    }
  t.push_back({"portable kernel no slower than the flat-table loop", "module, portable kernel",
               "flat-table loop", 1});
  return t;
}

void print_reverse_targets(const std::vector<corpus_result> &results) {
  const judged_kernels k;
  std::cout << "\nTargets: the row \"module\" runs the default kernel, " << k.default_reverse_kernel
            << (k.reverse_avx2_stands_in
                    ? "; with AVX-512 here, the forced avx2 row stands in for the "
                      "default kernel of a processor that has only AVX2"
                    : "")
            << ".\n\n";
  print_targets_head();
  for (const corpus_result &r : results) {
    for (const target &t : reverse_targets(r, k))
      print_target(r, t);
    for (const target &t : kernel_order_targets(r, "module, ", true))
      print_target(r, t);
  }
}

// The kernels that this processor runs in the table of either direction, in the tables' order.
std::vector<std::string> kernels_of_either_direction() {
  std::vector<std::string> kernels = bench::runnable_kernels(bench::direction::forward);
  for (const std::string &kernel : bench::runnable_kernels(bench::direction::reverse))
    if (std::find(kernels.begin(), kernels.end(), kernel) == kernels.end())
      kernels.push_back(kernel);
  return kernels;
}

options parse(int argc, char **argv) {
  options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--family" || arg == "--list-kernels") {
      (arg == "--family" ? opt.family : opt.list_kernels) = true;
      continue;
    }
    if (i + 1 >= argc)
      throw std::runtime_error("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--corpus")
      opt.corpus = value;
    else if (arg == "--module")
      opt.module = value;
    else if (arg == "--reverse-module")
      opt.reverse_module = value;
    else if (arg == "--rounds")
      opt.rounds = std::stoi(value);
    else if (arg == "--cpu")
      opt.cpu = std::stoi(value);
    else if (arg == "--window")
      opt.window = std::stoul(value);
    else if (arg == "--only")
      opt.only = value;
    else if (arg == "--encoding-rs")
      opt.encoding_rs = value;
    else if (arg == "--encoding-rs-fast")
      opt.encoding_rs_fast = value;
    else if (arg == "--table")
      opt.table = value;
    else if (arg == "--modules")
      opt.modules = value;
    else if (arg == "--clock") {
      if (value != "wall" && value != "thread")
        throw std::runtime_error("--clock takes wall or thread");
      bench::use_clock(value == "wall" ? bench::clock_kind::wall : bench::clock_kind::thread);
    } else
      throw std::runtime_error("unknown option " + arg);
  }
  if (opt.rounds < 1 || opt.window < 1024)
    throw std::runtime_error("--rounds must be at least 1 and --window at least 1024");
  return opt;
}

} // namespace

int main(int argc, char **argv) {
  try {
    const options opt = parse(argc, argv);
    if (opt.list_kernels) {
      for (const std::string &kernel : kernels_of_either_direction())
        std::cout << kernel << "\n";
      return 0;
    }
    const int cpu = bench::pin_to_cpu(opt.cpu);
    if (opt.family) {
      std::cout << "Machine: " << machine_line(cpu)
                << "\n\nProcessor: " << bench::processor_features() << ".\n\n";
      bench::compare_family({opt.corpus, opt.modules, opt.rounds, opt.only});
      std::cout << "\nMB = 10^6 input bytes per second of " << bench::clock_name()
                << "; medians of " << opt.rounds
                << " interleaved rounds after one warm-up. All outputs of a corpus agree "
                   "(checksums).\n";
      return 0;
    }
    const icv_host::module m = icv_host::module::load_file(opt.module);
    std::vector<std::string> names(std::begin(legal_corpora), std::end(legal_corpora));
    names.emplace_back(illegal_corpus);
    std::vector<corpus_result> results;
    for (const std::string &name : names) {
      if (!opt.only.empty() && name != opt.only)
        continue;
      const fs::path file = opt.corpus / (name + ".gb18030");
      if (!fs::exists(file)) {
        std::cerr << "skipping " << name << ": no " << file << "\n";
        continue;
      }
      results.push_back(run_corpus(name, file, m, opt));
    }
    if (results.empty())
      throw std::runtime_error("no corpus in " + opt.corpus.string() +
                               " (make them with bench/make_corpora.sh)");
    std::cout << "Machine: " << machine_line(cpu)
              << "\n\nProcessor: " << bench::processor_features() << ".\n\n"
              << kernels_line() << "\n\n";
    print_figures(results);
    print_targets(results, !opt.encoding_rs.empty(),
                  std::to_string(opt.window / 1024) + " KiB chunks");
    if (!opt.table.empty())
      write_table(results, opt.table);
    std::cout << "\nMB = 10^6 input bytes per second of " << bench::clock_name() << "; medians of "
              << opt.rounds
              << " interleaved rounds after one warm-up; ratios are of medians. All outputs "
                 "of a corpus agree (checksums).\n";
    if (opt.encoding_rs.empty() || opt.encoding_rs_fast.empty())
      std::cout << "\nencoding_rs was not built (it needs cargo and the crate sources of "
                   "librust-encoding-rs-dev), so it is not compared.\n";

    const icv_host::module reverse = icv_host::module::load_file(opt.reverse_module);
    std::vector<corpus_result> reverse_results;
    for (const char *name : legal_corpora) {
      const fs::path file = opt.corpus / (std::string(name) + ".gb18030");
      if ((opt.only.empty() || name == opt.only) && fs::exists(file))
        reverse_results.push_back(run_reverse_corpus(name, file, reverse, opt));
    }
    if (!reverse_results.empty()) {
      std::cout << "\n### UTF-8 to GB18030\n\n";
      std::cout << kernels_line(bench::direction::reverse) << "\n\n";
      print_figures(reverse_results);
      print_reverse_targets(reverse_results);
    }
    return 0;
  } catch (const std::exception &e) {
    std::cerr << "icv_compare: " << e.what() << "\n";
    return 1;
  }
}
