// A temporary file that must not outlive the program: when SIGINT, SIGTERM or SIGHUP arrives
// while it exists, the handler removes it and the program then ends by the same signal, so its
// caller sees the status of a program killed by it. A signal that the program was started with
// ignored (nohup) stays ignored.
#pragma once

#include <csignal>

namespace icv {

// Holds the three signals back for its lifetime, so that a file and the record of it change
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

} // namespace icv
