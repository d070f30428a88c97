#include "mapped_input_guard.h"

#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#include "interrupt_cleanup.h"

namespace icv {

namespace {

// Written only outside the handler, with SIGBUS raised by nothing but the reads of the window.
const unsigned char *volatile window_begin = nullptr;
volatile std::size_t window_length = 0;
volatile sig_atomic_t lost = 0;
std::uintptr_t page_size = 0;

extern "C" void replace_lost_pages(int, siginfo_t *info, void *) {
  const auto *at = static_cast<const unsigned char *>(info->si_addr);
  const unsigned char *begin = window_begin;
  const std::size_t length = window_length;
  // A code above 0 says that the kernel raised it for an access, at si_addr.
  if (info->si_code > 0 && begin != nullptr && at >= begin && at < begin + length) {
    // mmap is a system call, safe in a handler. The read that faulted is made again on return
    // and finds zeros.
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(at) & ~(page_size - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(begin) + length;
    if (::mmap(reinterpret_cast<void *>(page), end - page, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      lost = 1;
      return;
    }
  }
  // Any other bus error ends the program as it would have without the handler, the temporary
  // output file removed: raised again with the default action, it is delivered when the
  // handler returns.
  remove_temporary_file_in_handler();
  std::signal(SIGBUS, SIG_DFL);
  std::raise(SIGBUS);
}

void install_handler() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = replace_lost_pages;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, nullptr);
}

} // namespace

void guard_mapped_window(const unsigned char *begin, std::size_t length) {
  install_handler();
  window_begin = nullptr;
  window_length = length;
  window_begin = begin;
}

bool mapped_window_lost() {
  return lost != 0;
}

} // namespace icv
