#include "terminal_signals.hpp"

#include <atomic>

#include "terminal_session.hpp"

namespace tevlan {
namespace {

// A signal handler reaches only what a global holds, so the session that the signals concern
// is the one piece of state kept outside the objects of the run.
std::atomic<TerminalSession*> routed_session{nullptr};
static_assert(std::atomic<TerminalSession*>::is_always_lock_free);

sigset_t RoutedSet(const auto& signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : signals)
    sigaddset(&set, signal_number);
  return set;
}

void RestoreAndEnd(int signal_number) {
  if (TerminalSession* session = routed_session.load()) session->RestoreFromSignal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal_number, &standard, nullptr);
  // Blocked while its handler runs: raised and then let through, it ends the process here.
  raise(signal_number);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

void NoteNewSize(int /*signal_number*/) {
  if (TerminalSession* session = routed_session.load()) {
    session->display_state().size_changed.store(true);
  }
}

}  // namespace

void TerminalSignals::Route(TerminalSession& session) {
  session_ = &session;
  routed_session.store(&session);
  for (std::size_t i = 0; i < kRouted.size(); ++i) {
    const int signal_number = kRouted[i];
    if (sigaction(signal_number, nullptr, &found_[i]) != 0) continue;
    const bool ends_run = signal_number != SIGWINCH;
    if (ends_run && found_[i].sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = ends_run ? RestoreAndEnd : NoteNewSize;
    // While one handler restores, no other may start.
    handler.sa_mask = RoutedSet(kRouted);
    handler.sa_flags = SA_RESTART;
    replaced_[i] = sigaction(signal_number, &handler, nullptr) == 0;
  }
}

void TerminalSignals::Release() noexcept {
  if (session_ == nullptr) return;
  const Held held;
  for (std::size_t i = 0; i < kRouted.size(); ++i) {
    if (replaced_[i]) sigaction(kRouted[i], &found_[i], nullptr);
    replaced_[i] = false;
  }
  TerminalSession* expected = session_;
  routed_session.compare_exchange_strong(expected, nullptr);
  session_ = nullptr;
}

TerminalSignals::Held::Held() noexcept {
  const sigset_t routed = RoutedSet(kRouted);
  sigprocmask(SIG_BLOCK, &routed, &previous_);
}

TerminalSignals::Held::~Held() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tevlan
