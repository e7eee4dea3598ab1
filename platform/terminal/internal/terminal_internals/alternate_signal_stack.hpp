// SPDX-License-Identifier: MIT

// An alternate signal stack lets the handlers that give the terminal back run when the run's own
// stack has no room left: a stack overflow raises SIGSEGV with the stack pointer at its limit, and
// a handler on that stack would fault again at once, so the kernel would end the process with the
// terminal still in the run's mode.
#pragma once

#include <cstddef>
#include <memory>

#include <signal.h>

namespace tevlan {

class AlternateSignalStack {
 public:
  // Install gives the thread a stack of its own for the handlers installed with SA_ONSTACK. One
  // that is in place already (a sanitizer's run-time sets up its own) is left as it is, and so is
  // a thread where the call is refused: the handlers then run on the thread's stack, as before.
  void Install();
  // Remove puts back what Install found; it does nothing when Install installed nothing.
  void Remove() noexcept;

  AlternateSignalStack() = default;
  ~AlternateSignalStack() { Remove(); }
  AlternateSignalStack(const AlternateSignalStack&) = delete;
  AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

 private:
  std::unique_ptr<std::byte[]> memory_;
  stack_t found_{};
};

}  // namespace tevlan
