#include "bench/family_compare.h"

#include <iostream>
#include <optional>
#include <vector>

#include "bench/cases.h"
#include "bench/kernel_peer.h"
#include "bench/peers.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

// A member of the family and the corpora it reads: those of the GB18030 set (the 2000
// edition's corpora, which hold no character whose code the editions change) or those written
// in its own set; the editions also read the text of the other planes.
struct member {
  const char *name;
  const char *set;
  bool every_plane;
};

const member members[] = {
    {"GB18030-2005", "gb18030", true},
    {"GB18030-2022", "gb18030", true},
    {"GBK", "gbk", false},
    {"GB2312", "gb2312", false},
};

// The 2000 edition's modules, named GB18030 as the host looks them up.
const char *const baseline_name = "GB18030";
const char *const baseline_label = "GB18030-2000 module";

struct loaded_member {
  const member *m;
  icv_host::module forward;
  icv_host::module reverse;
};

std::optional<loaded_member> load(const fs::path &dir, const member &m, std::string &missing) {
  const fs::path forward = dir / (std::string(m.name) + "%UTF-8.so");
  const fs::path reverse = dir / ("UTF-8%" + std::string(m.name) + ".so");
  if (!fs::exists(forward) || !fs::exists(reverse)) {
    missing += (missing.empty() ? "" : ", ") + std::string(m.name);
    return std::nullopt;
  }
  return loaded_member{&m, icv_host::module::load_file(forward),
                       icv_host::module::load_file(reverse)};
}

std::string module_label(const loaded_member &l) {
  return std::string(l.m->name) + " module";
}

// A corpus file and the members that read it.
struct family_corpus {
  std::string name;
  fs::path file;
  std::vector<const loaded_member *> readers;
};

// The corpora of the 2000 edition read by the editions (pure ASCII by every member, ASCII being
// in every set), then the real texts written in each set, read by that set's member.
std::vector<family_corpus> edition_corpora(const family_options &opt,
                                           const std::vector<loaded_member> &loaded) {
  std::vector<family_corpus> corpora;
  for (const char *name :
       {"mostly-chinese", "mostly-ascii", "pure-ascii", "four-byte-bmp", "illegal-heavy"}) {
    family_corpus c{name, opt.corpus / (std::string(name) + ".gb18030"), {}};
    for (const loaded_member &l : loaded)
      if (std::string(l.m->set) == "gb18030" || c.name == "pure-ascii")
        c.readers.push_back(&l);
    corpora.push_back(std::move(c));
  }
  for (const char *set : {"gbk", "gb2312"})
    for (const char *name : {"mostly-chinese", "mostly-ascii"}) {
      const std::string file = std::string(name) + "." + set;
      family_corpus c{file, opt.corpus / file, {}};
      for (const loaded_member &l : loaded)
        if (std::string(l.m->set) == set)
          c.readers.push_back(&l);
      corpora.push_back(std::move(c));
    }
  return corpora;
}

bool wanted(const family_options &opt, const family_corpus &c) {
  if ((!opt.only.empty() && c.name.rfind(opt.only, 0) != 0) || c.readers.empty())
    return false;
  if (!fs::exists(c.file)) {
    std::cerr << "skipping " << c.name << ": no " << c.file << "\n";
    return false;
  }
  return true;
}

// The members' sources against the 2000 edition's on one corpus. On the illegal-heavy corpus
// they drop illegal input, and the new sources, which never take an ASCII byte into an illegal
// unit, write a text of their own, the same for every one of them.
corpus_result edition_forward(const family_corpus &c, const icv_host::module &baseline,
                              int rounds) {
  const std::string in = read_file(c.file);
  const bool illegal = c.name == "illegal-heavy";
  const int flags = illegal ? CONV_DROP_ILLEGAL : 0;
  const std::string suffix = illegal ? ", DROP" : "";
  corpus_result r{c.name, in.size(), {}};
  r.cases.emplace_back(baseline_label + suffix, module_converter(baseline, flags), 0, "text",
                       nullptr, true);
  for (const loaded_member *l : c.readers)
    r.cases.emplace_back(module_label(*l) + suffix, module_converter(l->forward, flags), 0,
                         illegal ? "dropped, the lead alone" : "text");
  std::vector<char> out(in.size() * 3 + 64);
  run_cases(r.name, in, r.cases, out, rounds);
  return r;
}

// The members' targets against the 2000 edition's on the same corpus, both ways.
corpus_result edition_reverse(const family_corpus &c, const icv_host::module &baseline,
                              int rounds) {
  std::vector<char> out;
  const std::string gb18030 = read_file(c.file);
  out.resize(gb18030.size() * 3 + 64);
  const std::string in(out.data(), glibc_converter("UTF-8")->run(gb18030, out, 0));
  corpus_result r{c.name + " (UTF-8)", in.size(), {}};
  r.cases.emplace_back(baseline_label, module_converter(baseline, 0), 0, "text", nullptr, true);
  for (const loaded_member *l : c.readers)
    r.cases.emplace_back(module_label(*l), module_converter(l->reverse, 0), 0, "text");
  // A GB18030 code is at most twice as long as the UTF-8 form of its character.
  out.resize(in.size() * 2 + 64);
  run_cases(r.name, in, r.cases, out, rounds);
  return r;
}

// The editions against glibc and ICU on text of the other planes, from its GB18030-2022 file,
// and against glibc from its UTF-8 file.
std::vector<corpus_result> other_planes(const family_options &opt,
                                        const std::vector<loaded_member> &loaded) {
  std::vector<const loaded_member *> editions;
  for (const loaded_member &l : loaded)
    if (l.m->every_plane)
      editions.push_back(&l);
  std::vector<corpus_result> results;
  for (const char *name : {"extension-b", "emoji-chat"}) {
    const family_corpus gb{name, opt.corpus / (std::string(name) + ".gb18030-2022"), editions};
    const family_corpus utf8{name, opt.corpus / (std::string(name) + ".utf-8"), editions};
    if (!wanted(opt, gb) || !wanted(opt, utf8))
      continue;
    const std::string in = read_file(gb.file);
    corpus_result r{gb.name, in.size(), {}};
    r.cases.emplace_back("glibc iconv(3)", glibc_converter("UTF-8"), 0, "text", nullptr, true);
    r.cases.emplace_back("ICU", icu_converter(), 0, "text");
    for (const loaded_member *l : editions)
      r.cases.emplace_back(module_label(*l), module_converter(l->forward, 0), 0, "text");
    std::vector<char> out(in.size() * 3 + 64);
    run_cases(r.name, in, r.cases, out, opt.rounds);
    results.push_back(std::move(r));

    const std::string back = read_file(utf8.file);
    corpus_result b{utf8.name + " (UTF-8)", back.size(), {}};
    b.cases.emplace_back("glibc iconv(3)", glibc_converter("GB18030", "UTF-8"), 0, "text", nullptr,
                         true);
    for (const loaded_member *l : editions)
      b.cases.emplace_back(module_label(*l), module_converter(l->reverse, 0), 0, "text");
    out.resize(back.size() * 2 + 64);
    run_cases(b.name, back, b.cases, out, opt.rounds);
    results.push_back(std::move(b));
  }
  return results;
}

// Every row of a corpus but its baseline, at least `goal` times as fast as the baseline.
void print_against_baseline(const std::vector<corpus_result> &results, const std::string &what,
                            double goal) {
  for (const corpus_result &r : results) {
    const bench_case *base = nullptr;
    for (const bench_case &c : r.cases)
      if (c.baseline)
        base = &c;
    for (const bench_case &c : r.cases)
      if (!c.baseline && c.label.find(" module") != std::string::npos)
        print_target(r, {c.label.substr(0, c.label.find(" module")) + " " + what, c.label,
                         base->label, goal});
  }
}

std::string kernels_line() {
  const std::string named = named_kernel();
  return (named.empty() ? std::string("Kernels: the defaults here")
                        : "Kernels: ICV_KERNEL=" + named + " names them") +
         " (the 2000 edition's tables run " + default_kernel(direction::forward) +
         " from GB18030 and " + default_kernel(direction::reverse) +
         " into it; every module loaded from its file reads ICV_KERNEL itself).";
}

} // namespace

void compare_family(const family_options &opt) {
  std::string missing;
  std::vector<loaded_member> loaded;
  for (const member &m : members)
    if (std::optional<loaded_member> l = load(opt.modules, m, missing))
      loaded.push_back(std::move(*l));
  const icv_host::module forward =
      icv_host::module::load_file(opt.modules / (std::string(baseline_name) + "%UTF-8.so"));
  const icv_host::module reverse =
      icv_host::module::load_file(opt.modules / ("UTF-8%" + std::string(baseline_name) + ".so"));

  std::vector<corpus_result> from, into;
  for (const family_corpus &c : edition_corpora(opt, loaded)) {
    if (!wanted(opt, c))
      continue;
    from.push_back(edition_forward(c, forward, opt.rounds));
    if (c.name != "illegal-heavy")
      into.push_back(edition_reverse(c, reverse, opt.rounds));
  }
  const std::vector<corpus_result> planes = other_planes(opt, loaded);

  std::cout << kernels_line() << "\n";
  if (!missing.empty())
    std::cout << "\nNot in the module directory, so not compared: " << missing << ".\n";
  if (!from.empty()) {
    std::cout << "\nFrom each member of the family into UTF-8, on the corpora of the 2000 "
                 "edition:\n\n";
    print_figures(from, baseline_label);
    std::cout << "\nFrom UTF-8 into each member, on the same corpora:\n\n";
    print_figures(into, baseline_label);
  }
  if (!planes.empty()) {
    std::cout << "\nText of the other planes, both ways:\n\n";
    print_figures(planes);
  }
  std::cout << "\nTargets, ratios of medians: the first row against the second.\n\n";
  print_targets_head();
  print_against_baseline(from, "vs the 2000 edition", 0.95);
  print_against_baseline(into, "vs the 2000 edition", 0.95);
  print_against_baseline(planes, "vs glibc", 4);
}

} // namespace bench
