// Timing support for the comparison: pinning to one CPU, a wall clock, the summary of a series of
// timed runs, and the checksum that tells whether two converters wrote the same output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bench {

// Pins the calling thread to the given CPU, or, for -1, to the last CPU it may run on (the
// first ones take most interrupts). Returns the CPU; throws std::system_error on failure.
int pin_to_cpu(int cpu);

// The clock that now_seconds reads: the wall (a monotonic clock, the default), or the CPU time of
// the calling thread, which leaves out the time that other work on the machine takes the CPU.
enum class clock_kind { wall, thread };
void use_clock(clock_kind kind);

// The chosen clock, as a report names it: "wall-clock time" or "the thread's CPU time".
const char *clock_name();

// Seconds on the chosen clock.
double now_seconds();

// Median, minimum and maximum of a series of durations in seconds.
struct summary {
  double median;
  double min;
  double max;
};
summary summarize(std::vector<double> seconds);

// A 64-bit checksum of a byte string, fast enough to run after every timed conversion. Not
// cryptographic: it tells outputs apart, it does not authenticate them.
uint64_t checksum(std::string_view bytes);

} // namespace bench
