// Plain-run kernels, and the table from which a descriptor pair's plain run picks one per process.
//
// A pair whose Ops has plain runs (generic_iconv_plain_run.h) may have several implementations of
// its run, each for an instruction set: a portable one that every processor runs, and others that
// use vector instructions where the processor has them. They are the rows of a kernel_table, and
// the Ops's plain_run calls the table's run, which calls the best kernel that the processor
// supports, chosen on the first call. A table of its own serves each pair; adding a kernel is
// adding its file and a row.
//
// The kernel contract. run(in, left, out, room, stops) is called with in[0..left) the input at a
// character boundary and out[0..room) the room for output, where out + room is within the address
// space (the engine clamps a larger room). It takes characters from in, in order, as long as each
// one is plain: whole within in[0..left), read by the source without error, mapped through UCS-4
// to one code of the target, written by the target within the room still left, and, for a byte
// below 0x80, no byte of stops. It stops before the first character that is not, and at the end
// of the input. It writes to out exactly the target forms of the characters it took, one after
// the other, as the per-character loop writes them. The room belongs to the call while it runs:
// a kernel may store to bytes of out after those it reports written (a word or a vector that
// takes in a few more, their old values loaded first and stored back), which hold their own
// values again when it returns. It reads no byte outside in[0..left). It returns the bytes
// consumed, the bytes written and the offset of the last character taken (plain_run_taken). It
// touches no conversion state, allocates nothing, and may run on many threads at once. Every kernel
// of a table therefore returns the same for the same arguments; only the time differs.
#pragma once

#include <atomic>
#include <cstddef>
#include <span>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_ops.h"

namespace generic_engine {

using plain_run_kernel = plain_run_taken (*)(const unsigned char *in, size_t left,
                                             unsigned char *out, size_t room,
                                             const ascii_stops &stops);

// Whether a table picks a kernel by itself: every kernel of a table is at least as fast as every
// kernel before it on every text, or the table takes it only when it is named (ICV_KERNEL, force).
enum class kernel_choice : bool { best_supported, only_when_named };

// One kernel: the instruction set it is written for (generic_iconv_isa.h), which names it
// ("portable", "avx512", ...) and says whether this processor runs it, its run, and whether the
// table picks it by itself.
struct kernel_row {
  const instruction_set *isa;
  plain_run_kernel run;
  kernel_choice choice = kernel_choice::best_supported;

  [[nodiscard]] const char *name() const { return isa->name; }
  [[nodiscard]] bool supported() const { return processor_runs(*isa); }
  [[nodiscard]] bool chosen_by_default() const { return choice == kernel_choice::best_supported; }
};

// The kernel that the environment variable ICV_KERNEL names ("portable", "avx2", ...), read once
// per process with secure_getenv (so not in a set-user-ID program); null when it is not set.
[[nodiscard]] const char *named_kernel();

// The kernels of one pair in order of preference, the portable one first. The table runs the
// kernel that ICV_KERNEL names when it has a row of that name that the processor supports, and
// otherwise the best kernel: the last row that the processor supports and that the table picks
// by itself (chosen_by_default). A table is constant-initialised (constinit), so that choosing a
// kernel needs no guard of a local static, and its choice is an atomic, so that threads that race
// on the first call make the same choice.
class kernel_table {
public:
  constexpr kernel_table(const kernel_row *rows, size_t count) : rows_(rows), count_(count) {}
  kernel_table(const kernel_table &) = delete;
  kernel_table &operator=(const kernel_table &) = delete;

  // The active kernel's run on the arguments (the kernel contract above).
  [[nodiscard]] plain_run_taken run(const unsigned char *in, size_t left, unsigned char *out,
                                    size_t room, const ascii_stops &stops) {
    const kernel_row *row = active_.load(std::memory_order_relaxed);
    if (row == nullptr) [[unlikely]]
      row = choose_best();
    return row->run(in, left, out, room, stops);
  }

  // The kernels, portable first, for tests and benchmarks: each row's supported() tells whether
  // this processor runs it.
  [[nodiscard]] std::span<const kernel_row> rows() const { return {rows_, count_}; }

  // The name of the kernel that run calls (choosing it if that has not happened yet).
  [[nodiscard]] const char *active_name();

  // For tests and benchmarks only: makes run call the kernel of that name. False, and nothing
  // changed, when the table has no such kernel or the processor does not run it.
  bool force(const char *name);

  // Makes run call the kernel that the first call chooses (the named one or the best; undoes
  // force), and returns its row.
  const kernel_row *choose_best();

  // The row that choose_best takes when the kernel of that name is named (null: none is).
  [[nodiscard]] const kernel_row *choice_for(const char *named) const;

private:
  const kernel_row *rows_;
  size_t count_;
  std::atomic<const kernel_row *> active_{nullptr};
};

} // namespace generic_engine
