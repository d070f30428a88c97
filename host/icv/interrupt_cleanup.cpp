#include "interrupt_cleanup.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace icv {

namespace {

constexpr int interrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Only read by the handler, and only written with the signals blocked.
char doomed_path[PATH_MAX + 1];
volatile sig_atomic_t doomed = 0;

extern "C" void remove_and_end(int signal_number) {
  // unlink, signal and raise are safe in a handler. The raised signal is delivered when the
  // handler returns, with the default action: the end of the program.
  if (doomed != 0)
    ::unlink(doomed_path);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handlers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  for (const int s : interrupts) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = remove_and_end;
    sigfillset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : interrupts)
    sigaddset(&set, s);
  return set;
}

} // namespace

interrupts_blocked::interrupts_blocked() {
  const sigset_t set = interrupt_set();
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

} // namespace icv
