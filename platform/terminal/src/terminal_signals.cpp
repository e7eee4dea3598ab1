// SPDX-License-Identifier: MIT

#include "terminal_signals.hpp"

#include <atomic>
#include <cerrno>

namespace tevlan {
namespace {

// A signal handler reaches only what a global holds, so the terminal that the signals concern
// is the one piece of state kept outside the objects of the run.
std::atomic<SignalledTerminal*> routed_terminal{nullptr};
// The handlers read it, so it must take no lock: see TerminalDisplayState.
static_assert(ATOMIC_POINTER_LOCK_FREE != 0, "a signal handler needs a lock-free pointer");

enum class Role {
  kEnd,           // ends the process by default; sent from elsewhere
  kFault,         // ends the process by default; raised by the program's own fault
  kStop,          // stops the process by default; sent from elsewhere
  kTerminalStop,  // stops the process by default; sent for its use of the terminal
  kContinue,
  kResize,
};

struct Routed {
  int number;
  Role role;
};

// SIGPIPE is main's (a reader that goes away must not end the run) and SIGXFSZ is not the
// terminal's. The real-time signals, which also end the process, are added at run time.
constexpr Routed kRouted[] = {
    {SIGHUP, Role::kEnd},           {SIGINT, Role::kEnd},       {SIGQUIT, Role::kEnd},
    {SIGTERM, Role::kEnd},          {SIGUSR1, Role::kEnd},      {SIGUSR2, Role::kEnd},
    {SIGALRM, Role::kEnd},          {SIGVTALRM, Role::kEnd},    {SIGPROF, Role::kEnd},
    {SIGXCPU, Role::kEnd},          {SIGIO, Role::kEnd},
#ifdef SIGSTKFLT
    {SIGSTKFLT, Role::kEnd},
#endif
#ifdef SIGPWR
    {SIGPWR, Role::kEnd},
#endif
// MIPS (and a few others) has the emulator trap's signal, which ends the process by default too.
#ifdef SIGEMT
    {SIGEMT, Role::kEnd},
#endif
    {SIGSEGV, Role::kFault},        {SIGBUS, Role::kFault},     {SIGILL, Role::kFault},
    {SIGFPE, Role::kFault},         {SIGABRT, Role::kFault},    {SIGSYS, Role::kFault},
    {SIGTRAP, Role::kFault},        {SIGTSTP, Role::kStop},     {SIGTTIN, Role::kTerminalStop},
    {SIGTTOU, Role::kTerminalStop}, {SIGCONT, Role::kContinue}, {SIGWINCH, Role::kResize},
};

template <typename Visit>
void ForEachRouted(Visit visit) {
  for (const Routed& routed : kRouted)
    visit(routed.number, routed.role);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    visit(number, Role::kEnd);
}

bool IsHeld(Role role) {
  return role == Role::kEnd || role == Role::kStop || role == Role::kContinue ||
         role == Role::kResize;
}

sigset_t HeldSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachRouted([&](int number, Role role) {
    if (IsHeld(role)) sigaddset(&set, number);
  });
  return set;
}

void Unblock(int signal_number) {
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

// TakeStandardAction raises `signal_number` with its standard action and lets it through. It
// returns only where that action does not end the process: after a stop and a continue, or at once
// where the process may not stop. It gives back the handler it replaced.
struct sigaction TakeStandardAction(int signal_number) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction replaced {};
  sigaction(signal_number, &standard, &replaced);
  // The signal is blocked while its handler runs, so once raised it waits until it is let through
  // here.
  raise(signal_number);
  Unblock(signal_number);
  return replaced;
}

void RestoreAndEnd(int signal_number) {
  if (SignalledTerminal* terminal = routed_terminal.load()) terminal->RestoreFromSignal();
  TakeStandardAction(signal_number);
}

void LendAndStop(int signal_number) {
  const int saved_errno = errno;
  SignalledTerminal* terminal = routed_terminal.load();
  if (terminal != nullptr) terminal->LendFromSignal();
  const struct sigaction handler = TakeStandardAction(signal_number);
  sigaction(signal_number, &handler, nullptr);
  // Where no SIGCONT follows (an orphaned process group does not stop), this takes it back.
  if (terminal != nullptr) terminal->TakeBackFromSignal();
  errno = saved_errno;
}

void TakeBack(int /*signal_number*/) {
  const int saved_errno = errno;
  if (SignalledTerminal* terminal = routed_terminal.load()) terminal->TakeBackFromSignal();
  errno = saved_errno;
}

void NoteNewSize(int /*signal_number*/) {
  if (SignalledTerminal* terminal = routed_terminal.load()) terminal->NoteResizeFromSignal();
}

bool TakesOver(Role role, const struct sigaction& found) {
  const bool has_handler = (found.sa_flags & SA_SIGINFO) != 0;
  switch (role) {
    case Role::kFault:
      return !has_handler && found.sa_handler == SIG_DFL;
    case Role::kEnd:
    case Role::kStop:
    case Role::kTerminalStop:
      // A handler with SA_SIGINFO shares the field, and is never SIG_IGN.
      return found.sa_handler != SIG_IGN;
    case Role::kContinue:
    case Role::kResize:
      return true;
  }
  return false;
}

struct sigaction HandlerFor(Role role, const sigset_t& held) {
  struct sigaction handler {};
  handler.sa_flags = SA_RESTART;
  // While one handler works on the terminal, no other held one may start.
  handler.sa_mask = held;
  switch (role) {
    case Role::kEnd:
    case Role::kFault:
      handler.sa_handler = RestoreAndEnd;
      // A process that is to end gives the terminal back even from the background, instead
      // of stopping there.
      sigaddset(&handler.sa_mask, SIGTTIN);
      sigaddset(&handler.sa_mask, SIGTTOU);
      break;
    case Role::kStop:
    case Role::kTerminalStop:
      handler.sa_handler = LendAndStop;
      // A read that the stop interrupted is not resumed but fails, so that the keyboard goes back
      // to its wait, where the screen draws itself anew, because the bytes it was about to read may
      // have gone to the shell meanwhile.
      handler.sa_flags = 0;
      break;
    case Role::kContinue:
      handler.sa_handler = TakeBack;
      handler.sa_flags = 0;
      break;
    case Role::kResize:
      handler.sa_handler = NoteNewSize;
      break;
  }
  // A fault from a stack that has run out of room is handled all the same.
  handler.sa_flags |= SA_ONSTACK;
  return handler;
}

}  // namespace

void TerminalSignals::Route(SignalledTerminal& terminal) {
  terminal_ = &terminal;
  routed_terminal.store(&terminal);
  stack_.Install();
  const sigset_t held = HeldSet();
  ForEachRouted([&](int number, Role role) {
    struct sigaction& found = found_[static_cast<std::size_t>(number)];
    if (sigaction(number, nullptr, &found) != 0 || !TakesOver(role, found)) return;
    const struct sigaction handler = HandlerFor(role, held);
    replaced_[static_cast<std::size_t>(number)] = sigaction(number, &handler, nullptr) == 0;
  });
}

void TerminalSignals::Release() noexcept {
  if (terminal_ == nullptr) return;
  const Held held;
  ForEachRouted([&](int number, Role /*role*/) {
    const auto index = static_cast<std::size_t>(number);
    if (replaced_[index]) sigaction(number, &found_[index], nullptr);
  });
  replaced_.reset();
  stack_.Remove();
  SignalledTerminal* expected = terminal_;
  routed_terminal.compare_exchange_strong(expected, nullptr);
  terminal_ = nullptr;
}

TerminalSignals::Held::Held() noexcept {
  const sigset_t held = HeldSet();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

TerminalSignals::Held::~Held() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tevlan
