#include "interrupt_cleanup.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace icv {

namespace {

// The signals whose default action ends the program and that a handler can catch, but SIGPIPE,
// which the program ignores so that a closed pipe shows as EPIPE (it ends the program by itself
// then, after the output file is gone), and SIGXFSZ, which is ignored from the first file on,
// so that a write past the file size limit fails with EFBIG and the program ends by its error.
constexpr int fixed_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Calls f with each signal that ends the program: the fixed ones and the real-time signals.
template <class F> void for_each_ending_signal(F f) {
  for (const int s : fixed_signals)
    f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    f(s);
}

// Only read by the handler, and only written with the signals blocked.
char doomed_path[PATH_MAX + 1];
volatile sig_atomic_t doomed = 0;

extern "C" void remove_and_end(int signal_number) {
  // unlink, signal and raise are safe in a handler. The raised signal is delivered when the
  // handler returns, with the default action: the end of the program. A signal of a fault
  // (SIGSEGV, SIGBUS, ...) comes again from the instruction that raised it, by default then.
  remove_temporary_file_in_handler();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handlers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  std::signal(SIGXFSZ, SIG_IGN);
  for_each_ending_signal([](int s) {
    // A signal that the program was started with ignored (nohup) stays ignored, and one with a
    // handler of its own keeps it.
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_DFL)
      return;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    sigfillset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  });
}

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&set](int s) { sigaddset(&set, s); });
  return set;
}

} // namespace

interrupts_blocked::interrupts_blocked() {
  const sigset_t set = ending_signal_set();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

interrupts_blocked::~interrupts_blocked() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void remove_on_interrupt(const char *path) {
  install_handlers();
  const std::size_t length = std::strlen(path);
  if (length >= sizeof doomed_path)
    return; // no file can have such a name: making it fails
  std::memcpy(doomed_path, path, length + 1);
  doomed = 1;
}

void keep_on_interrupt() {
  doomed = 0;
}

void remove_temporary_file_in_handler() {
  if (doomed != 0)
    ::unlink(doomed_path);
}

} // namespace icv
