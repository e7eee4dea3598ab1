#include "terminal_session.hpp"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "terminal_identity.hpp"
#include "terminal_output.hpp"

namespace tevlan {
namespace {

// CAN: ends a control sequence that was cut off, so the restore's own are read as such.
constexpr std::string_view kCancelSequence = "\x18";
// The exit code of a run that its environment could not carry on, as main gives it.
constexpr int kEnvironmentFailedExitCode = 255;
constexpr std::string_view kRefusedLine =
    "tevlan: the terminal refuses the settings the run needs\n";

bool Allows(int fd, int access) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return mode == O_RDWR || mode == access;
}

int OpenTerminal(const char* path, int access) {
  int fd = -1;
  do {
    fd = open(path, access | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// `fd` when it is open for `access`; otherwise its terminal opened anew for it.
int Reach(int fd, int access, OwnedDescriptor& opened) {
  if (Allows(fd, access)) return fd;
  std::array<char, 256> name{};
  if (ttyname_r(fd, name.data(), name.size()) != 0) return -1;
  opened = OwnedDescriptor(OpenTerminal(name.data(), access));
  return opened.get();
}

}  // namespace

OwnedDescriptor::~OwnedDescriptor() {
  if (fd_ >= 0) close(fd_);
}

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::unique_ptr<TerminalSession> TerminalSession::Open(TerminalUse use) {
  return Open([use] { return use; });
}

std::unique_ptr<TerminalSession> TerminalSession::Open(
    const std::function<TerminalUse()>& use_of_terminal) {
  auto session = std::make_unique<TerminalSession>(OpenOnly{});
  session->Choose(use_of_terminal);
  // Without a terminal there is nothing for a signal to give back.
  if (session->key_fd_ < 0 && session->screen_fd_ < 0) return nullptr;
  {
    // A signal between the change of mode and its handler would leave the terminal raw.
    const TerminalSignals::Held held;
    session->signals_.Route(*session);
    session->EnterModes();
  }
  if (!session->key_mode_ && !session->screen_mode_) session->signals_.Release();
  if (session->key_fd_ < 0 && session->screen_fd_ < 0) return nullptr;
  return session;
}

void TerminalSession::Choose(const std::function<TerminalUse()>& use_of_terminal) {
  const bool input_is_terminal = IsTerminal(STDIN_FILENO);
  const bool output_is_terminal = IsTerminal(STDOUT_FILENO);
  if (input_is_terminal || output_is_terminal) {
    use_ = use_of_terminal();
    key_fd_ = input_is_terminal ? STDIN_FILENO : Reach(STDOUT_FILENO, O_RDONLY, opened_for_keys_);
    // In line mode the streams themselves reach the terminal.
    if (use_ == TerminalUse::kLines) return;
    screen_fd_ =
        output_is_terminal ? STDOUT_FILENO : Reach(STDIN_FILENO, O_WRONLY, opened_for_screen_);
    return;
  }
  // Both streams redirected: the key wait still waits at the terminal the run came from.
  opened_for_keys_ = OwnedDescriptor(OpenTerminal("/dev/tty", O_RDWR));
  key_fd_ = opened_for_keys_.get();
  only_for_key_waits_ = true;
  if (key_fd_ >= 0) use_ = use_of_terminal();
}

void TerminalSession::EnterModes() {
  const bool one_terminal = key_fd_ >= 0 && screen_fd_ >= 0 && SameTerminal(key_fd_, screen_fd_);
  try {
    if (key_fd_ >= 0) {
      key_mode_ = use_ == TerminalUse::kLines ? TerminalMode::EnterLineMode(key_fd_)
                                              : TerminalMode::Enter(key_fd_, true, one_terminal);
      if (!key_mode_) key_fd_ = -1;
    }
    if (screen_fd_ >= 0 && !(one_terminal && key_mode_)) {
      screen_mode_ = TerminalMode::Enter(screen_fd_, false, true);
      if (!screen_mode_) screen_fd_ = -1;
    }
  } catch (const TerminalRefused&) {
    // Nothing has been read, so what was typed ahead stays for whoever reads next.
    if (key_mode_) static_cast<void>(key_mode_->Restore(UnreadInput::kKeep));
    key_mode_.reset();
    if (!only_for_key_waits_) {
      hold_.store(Hold::kGivenBack);
      throw;
    }
    key_fd_ = -1;
  }
  one_terminal_ = one_terminal && key_fd_ >= 0 && screen_fd_ >= 0;
  hold_.store(Hold::kTaken);
}

TerminalSession::~TerminalSession() {
  static_cast<void>(Finish());
}

std::optional<int> TerminalSession::key_fd() const {
  if (key_fd_ < 0) return std::nullopt;
  return key_fd_;
}

std::optional<int> TerminalSession::screen_fd() const {
  if (screen_fd_ < 0) return std::nullopt;
  return screen_fd_;
}

std::size_t TerminalSession::queued_at_entry() const {
  return key_mode_ ? key_mode_->queued_at_entry() : 0;
}

bool TerminalSession::typed_ahead_enter_as_line_feed() const {
  return key_mode_ && key_mode_->found_enter_as_line_feed();
}

void TerminalSession::Close() {
  if (const int error = Finish(); error != 0) {
    throw TerminalRefused(error, "the terminal would not take its settings back");
  }
}

int TerminalSession::Finish() noexcept {
  int error = 0;
  {
    const TerminalSignals::Held held;
    if (!GiveBack(false)) error = errno != 0 ? errno : EIO;
  }
  // A signal that came during the restore is delivered now, as the run found it set.
  signals_.Release();
  return error;
}

void TerminalSession::RestoreFromSignal() noexcept {
  static_cast<void>(GiveBack(true));
}

void TerminalSession::LendFromSignal() noexcept {
  Hold taken = Hold::kTaken;
  const bool foreground = hold_.load() == Hold::kTaken && InForeground();
  // From the background the terminal is the shell's now; it is only marked as not the run's.
  if (!hold_.compare_exchange_strong(taken, Hold::kLent)) return;
  display_state_.lent.store(true);
  if (!foreground) return;
  SendRestoreBytes(true);
  static_cast<void>(RestoreModes(UnreadInput::kDrop));
}

// In the background the terminal is left alone: the process's next read from it stops it again
// (SIGTTIN), and the continue after that finds it in the foreground.
void TerminalSession::TakeBackFromSignal() noexcept {
  Hold hold = hold_.load();
  if ((hold != Hold::kTaken && hold != Hold::kLent) || !InForeground()) return;
  const bool taken =
      (!screen_mode_ || screen_mode_->Retake()) && (!key_mode_ || key_mode_->Retake());
  if (!taken) EndForRefusalFromSignal();
  hold_.compare_exchange_strong(hold, Hold::kTaken);
  display_state_.lent.store(false);
  // Even a terminal that was not lent (a stop that no handler sees) may show anything now.
  display_state_.redraw_needed.store(true);
}

// No exception can leave a signal handler, so the run ends here as main would end it.
void TerminalSession::EndForRefusalFromSignal() noexcept {
  static_cast<void>(GiveBack(true));
  WriteToTerminal(STDERR_FILENO, kRefusedLine);
  _exit(kEnvironmentFailedExitCode);
}

bool TerminalSession::GiveBack(bool interrupted) noexcept {
  // Lent, the terminal already has its found settings, and someone else may be using it.
  if (hold_.exchange(Hold::kGivenBack) != Hold::kTaken) return true;
  SendRestoreBytes(interrupted);
  return RestoreModes(UnreadInput::kDrop);
}

void TerminalSession::SendRestoreBytes(bool interrupted) const noexcept {
  if (screen_fd_ < 0) return;
  if (interrupted) WriteToTerminal(screen_fd_, kCancelSequence);
  WriteToTerminal(screen_fd_, display_state_.RestoreBytes());
}

bool TerminalSession::RestoreModes(UnreadInput unread) const noexcept {
  const bool screen_restored = !screen_mode_ || screen_mode_->Restore(unread);
  const bool keys_restored = !key_mode_ || key_mode_->Restore(unread);
  return screen_restored && keys_restored;
}

// A terminal that is not the process's controlling one has no jobs taking turns on it.
bool TerminalSession::InForeground() const noexcept {
  const int fd = key_fd_ >= 0 ? key_fd_ : screen_fd_;
  if (fd < 0) return false;
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

}  // namespace tevlan
