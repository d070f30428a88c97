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

// Seconds on a monotonic clock.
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
