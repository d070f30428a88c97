// A temporary file that must not outlive the program: when a signal that ends the program by
// default arrives while it exists (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the
// real-time signals, a fault's SIGSEGV, SIGABRT of an assertion, ...), the handler removes it and
// the program then ends by the same signal, so its caller sees the status of a program killed by
// it. A signal that the program was started with ignored (nohup) stays ignored. SIGPIPE is
// ignored by the program (a closed pipe is an error of its own), and SIGXFSZ from the first file
// on, so that a write beyond the file size limit (ulimit -f) fails with EFBIG and the program ends
// by that error, the file removed.
#pragma once

#include <csignal>

namespace icv {

// Holds those signals back for its lifetime, so that a file and the record of it change
// together: a signal that arrives meanwhile is handled when the blocker goes.
class interrupts_blocked {
public:
  interrupts_blocked();
  interrupts_blocked(const interrupts_blocked &) = delete;
  interrupts_blocked &operator=(const interrupts_blocked &) = delete;
  ~interrupts_blocked();

private:
  sigset_t previous_;
};

// Installs the handlers (once) and records the file to remove; the path is copied. Call with the
// signals blocked, from the making of the file on.
void remove_on_interrupt(const char *path);
// Forgets the file: it has been renamed or removed. Call with the signals blocked.
void keep_on_interrupt();
// Removes the file, if there is one; safe in a signal handler. For a handler of its own that
// ends the program by a signal (the mapped input's SIGBUS).
void remove_temporary_file_in_handler();

} // namespace icv
