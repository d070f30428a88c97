/*
 * Pins the calling thread, reads a selectable clock, reduces a series of durations to three
 * figures and hashes output bytes. The clock choice is one variable shared by the whole process
 * without synchronisation. Make it before a measurement starts: the two clocks count from
 * different origins, so a difference taken across a switch means nothing.
 */
#include "bench/timing.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace bench {

int pin_to_cpu(int cpu) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    throw std::system_error(errno, std::generic_category(), "sched_getaffinity");
  // The loop runs on past a match, so the highest allowed CPU wins: with 0, 2 and 5 allowed, cpu
  // becomes 5.
  if (cpu < 0)
    for (size_t c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed))
        cpu = static_cast<int>(c);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<size_t>(cpu), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "sched_setaffinity to CPU " + std::to_string(cpu));
  return cpu;
}

namespace {

clock_kind chosen_clock = clock_kind::wall;

} // namespace

void use_clock(clock_kind kind) {
  chosen_clock = kind;
}

const char *clock_name() {
  return chosen_clock == clock_kind::thread ? "the thread's CPU time" : "wall-clock time";
}

double now_seconds() {
  if (chosen_clock == clock_kind::thread) {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
      throw std::system_error(errno, std::generic_category(), "clock_gettime");
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

summary summarize(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const size_t n = seconds.size();
  // Needs at least one duration. An even count averages the middle two: 1, 2, 4, 10 gives (2 + 4)
  // / 2 = 3.
  const double median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  return {median, seconds.front(), seconds.back()};
}

uint64_t checksum(std::string_view bytes) {
  // Eight bytes at a time, multiplied into the state and folded; the tail and the length are
  // mixed in the same way, so outputs that differ in length or in any byte differ here.
  constexpr uint64_t k = 0x9E3779B97F4A7C15u;
  uint64_t h = bytes.size() * k;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * k;
    h ^= h >> 29;
  }
  // Zeroed first because only the 0 to 7 leftover bytes are copied in: 20 bytes make two words and
  // a tail of 4. The length seeded into h separates a short tail from one ending in real zero
  // bytes.
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  h = (h ^ tail) * k;
  return h ^ (h >> 32);
}

} // namespace bench
