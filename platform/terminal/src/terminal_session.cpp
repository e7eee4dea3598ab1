// SPDX-License-Identifier: MIT

#include "terminal_session.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/exit_status.hpp"
#include "platform/terminal_identity.hpp"
#include "refused_settings.hpp"
#include "terminal_output.hpp"

namespace tevlan {
namespace {

// CAN ends a control sequence that was cut off, so that the restore's own are read as such.
constexpr std::string_view kCancelSequence = "\x18";
// The access says what the run reaches a terminal's descriptor for.
enum class Access : int { kRead = O_RDONLY, kWrite = O_WRONLY, kReadWrite = O_RDWR };

bool Allows(int fd, Access access) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return mode == O_RDWR || mode == static_cast<int>(access);
}

// The terminal is never opened on descriptors 0 to 2, because where one of them is closed (and no
// null device could be opened on it) the terminal would become that stream.
int OpenTerminal(const char* path, Access access) {
  int fd = -1;
  do {
    fd = open(path, static_cast<int>(access) | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int above = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return above;
}

// Reach gives `fd` when it is open for `access`, and otherwise its terminal opened anew for it.
int Reach(int fd, Access access, OwnedDescriptor& opened) {
  if (Allows(fd, access)) return fd;
  std::array<char, 256> name{};
  if (ttyname_r(fd, name.data(), name.size()) != 0) return -1;
  opened = OwnedDescriptor(OpenTerminal(name.data(), access));
  return opened.get();
}

// A read from the background stops the job (SIGTTIN), as any read of the terminal would, and a read
// of no bytes takes nothing from it. StopUntilForeground gives false when the terminal refuses the
// job instead (an orphaned group, or one that ignores or blocks the stop), or lets it read after
// all.
bool StopUntilForeground(int fd) noexcept {
  char none = 0;
  if (read(fd, &none, 0) == 0) return InForegroundOf(fd);
  return errno == EINTR;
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

std::optional<ReachedTerminal> ReachedTerminal::Find() {
  const bool input_is_terminal = IsTerminal(STDIN_FILENO);
  const bool output_is_terminal = IsTerminal(STDOUT_FILENO);
  if (output_is_terminal && !Allows(STDOUT_FILENO, Access::kWrite)) {
    throw TerminalRefused(EBADF, "the terminal of standard output cannot be written");
  }
  if (input_is_terminal || output_is_terminal) {
    return ReachedTerminal({.input = input_is_terminal, .output = output_is_terminal});
  }
  // With both streams redirected, the key wait still waits at the terminal the run came from.
  OwnedDescriptor controlling(OpenTerminal("/dev/tty", Access::kReadWrite));
  if (controlling.get() < 0) return std::nullopt;
  return ReachedTerminal(std::move(controlling));
}

std::unique_ptr<TerminalSession> TerminalSession::Open(TerminalUse use) {
  std::optional<ReachedTerminal> reached = ReachedTerminal::Find();
  if (!reached) return nullptr;
  return Open(std::move(*reached), use);
}

std::unique_ptr<TerminalSession> TerminalSession::Open(ReachedTerminal reached, TerminalUse use) {
  auto session = std::make_unique<TerminalSession>(OpenOnly{});
  session->Choose(std::move(reached), use);
  // Without a terminal there is nothing for a signal to give back.
  if (session->key_fd_ < 0 && session->screen_fd_ < 0) return nullptr;
  {
    // A signal between the change of mode and its handler would leave the terminal raw.
    const TerminalSignals::Held held;
    session->signals_.Route(*session);
    session->EnterModes();
  }
  if (!session->key_mode_ && !session->screen_mode_ && !session->taken_for_waits_only_) {
    session->signals_.Release();
  }
  if (session->key_fd_ < 0 && session->screen_fd_ < 0) return nullptr;
  return session;
}

void TerminalSession::Choose(ReachedTerminal reached, TerminalUse use) {
  use_ = use;
  if (!reached.input_is_terminal_ && !reached.output_is_terminal_) {
    opened_for_keys_ = std::move(reached.controlling_);
    key_fd_ = opened_for_keys_.get();
    taken_for_waits_only_ = true;
    return;
  }
  key_fd_ = reached.input_is_terminal_ ? STDIN_FILENO
                                       : Reach(STDOUT_FILENO, Access::kRead, opened_for_keys_);
  // In line mode the streams themselves reach the terminal.
  if (use_ == TerminalUse::kLines) {
    taken_for_waits_only_ = !reached.input_is_terminal_;
    return;
  }
  screen_fd_ = reached.output_is_terminal_
                   ? STDOUT_FILENO
                   : Reach(STDIN_FILENO, Access::kWrite, opened_for_screen_);
}

void TerminalSession::EnterModes() {
  if (taken_for_waits_only_) {
    hold_.store(Hold::kAsFound);
    return;
  }
  const bool one_terminal = key_fd_ >= 0 && screen_fd_ >= 0 && SameTerminal(key_fd_, screen_fd_);
  try {
    if (key_fd_ >= 0) {
      key_mode_ = use_ == TerminalUse::kLines
                      ? TerminalMode::EnterLineMode(key_fd_)
                      : TerminalMode::Enter(key_fd_, {.keys = true, .drawing = one_terminal});
      if (!key_mode_) key_fd_ = -1;
    }
    if (screen_fd_ >= 0 && !(one_terminal && key_mode_)) {
      screen_mode_ = TerminalMode::Enter(screen_fd_, {.drawing = true});
      if (!screen_mode_) screen_fd_ = -1;
    }
  } catch (const TerminalRefused&) {
    // Nothing has been read, so what was typed ahead stays for whoever reads next.
    if (key_mode_) static_cast<void>(key_mode_->Restore(UnreadInput::kKeep));
    key_mode_.reset();
    hold_.store(Hold::kGivenBack);
    throw;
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
    if (!GiveBack(GivingBack::kAtTheEnd)) error = errno != 0 ? errno : EIO;
  }
  // A signal that came during the restore is delivered now, as the run found it set.
  signals_.Release();
  return error;
}

void TerminalSession::RestoreFromSignal() noexcept {
  static_cast<void>(GiveBack(GivingBack::kFromSignal));
}

void TerminalSession::NoteResizeFromSignal() noexcept {
  display_state_.size_changed.store(true);
}

void TerminalSession::LendFromSignal() noexcept {
  Hold taken = Hold::kTaken;
  const bool foreground = hold_.load() == Hold::kTaken && InForeground();
  // From the background the terminal is the shell's now, so it is only marked as not the run's.
  if (!hold_.compare_exchange_strong(taken, Hold::kLent)) return;
  display_state_.lent.store(true);
  if (!foreground) return;
  SendRestoreBytes(GivingBack::kFromSignal);
  static_cast<void>(RestoreModes(UnreadInput::kDrop));
}

// In the background the terminal is left alone. The process's next read from it stops it again
// (SIGTTIN), and the continue after that finds it in the foreground. A key wait that began in
// the background takes the terminal here.
void TerminalSession::TakeBackFromSignal() noexcept {
  Hold hold = hold_.load();
  const bool resumable =
      hold == Hold::kTaken || hold == Hold::kLent || (hold == Hold::kAsFound && waiting_.load());
  if (!resumable || !InForeground()) return;
  bool run_mode_back = !screen_mode_ || screen_mode_->Retake();
  // The wait's settings lie over the run's mode, and hold its changes.
  if (key_mode_ && !wait_mode_) run_mode_back = run_mode_back && key_mode_->Retake();
  if (!run_mode_back) EndForRefusalFromSignal();
  if (wait_mode_) {
    if (!wait_mode_->Retake()) wait_mode_.reset();
  } else if (waiting_.load()) {
    static_cast<void>(TakeForWait(drop_at_next_wait_ ? UnreadInput::kDrop : UnreadInput::kKeep));
  }
  const bool held = key_mode_ || screen_mode_ || wait_mode_;
  hold_.compare_exchange_strong(hold, held ? Hold::kTaken : Hold::kAsFound);
  display_state_.lent.store(false);
  // Even a terminal that was not lent (a stop that no handler sees) may show anything now.
  display_state_.redraw_needed.store(true);
}

std::optional<WaitSettings> TerminalSession::WaitChanges() const noexcept {
  if (key_fd_ < 0) return std::nullopt;
  if (taken_for_waits_only_) {
    return use_ == TerminalUse::kScreen ? WaitSettings::kKeys : WaitSettings::kUnechoedLines;
  }
  // The run's mode for a screen serves its waits as it is.
  if (use_ == TerminalUse::kLines) return WaitSettings::kUnechoedLines;
  return std::nullopt;
}

bool TerminalSession::TakeForWait(UnreadInput unread) noexcept {
  const std::optional<WaitSettings> wait = WaitChanges();
  if (!wait) return false;
  wait_mode_ =
      TerminalMode::EnterForWait(key_fd_, *wait, key_mode_ ? &*key_mode_ : nullptr, unread);
  if (wait_mode_) drop_at_next_wait_ = false;
  return wait_mode_.has_value();
}

bool TerminalSession::BeginWait() {
  if (!WaitChanges()) return true;
  for (;;) {
    {
      const TerminalSignals::Held held;
      waiting_.store(true);
      const Hold hold = hold_.load();
      // A continue has taken the terminal already.
      if (hold == Hold::kTaken && wait_mode_) return true;
      if (hold != Hold::kTaken && hold != Hold::kAsFound && hold != Hold::kLent) return true;
      if (InForeground()) {
        // The continue that is held off now takes it.
        if (hold == Hold::kLent) return true;
        const bool taken =
            TakeForWait(drop_at_next_wait_ ? UnreadInput::kDrop : UnreadInput::kKeep);
        if (taken) hold_.store(Hold::kTaken);
        return taken;
      }
    }
    if (!StopUntilForeground(key_fd_)) return false;
  }
}

void TerminalSession::EndWait() noexcept {
  if (!WaitChanges()) return;
  const TerminalSignals::Held held;
  waiting_.store(false);
  if (!wait_mode_) return;
  const Hold hold = hold_.load();
  if (hold == Hold::kTaken && key_mode_) {
    // The terminal goes back to the run's own mode, unless someone else has set it meanwhile.
    if (wait_mode_->InForce()) static_cast<void>(key_mode_->Retake());
  } else if (hold == Hold::kTaken) {
    // The keys typed for the wait and not read are not for whoever reads the terminal next.
    static_cast<void>(wait_mode_->Restore(UnreadInput::kDrop));
    hold_.store(Hold::kAsFound);
  } else if (hold == Hold::kLent && !key_mode_) {
    hold_.store(Hold::kAsFound);
  }
  wait_mode_.reset();
}

void TerminalSession::DropUnread() noexcept {
  if (taken_for_waits_only_ && hold_.load() != Hold::kTaken) {
    drop_at_next_wait_ = true;
    return;
  }
  tcflush(key_fd_, TCIFLUSH);
}

// No exception can leave a signal handler, so the run ends here as main would end it.
void TerminalSession::EndForRefusalFromSignal() noexcept {
  static_cast<void>(GiveBack(GivingBack::kFromSignal));
  WriteToTerminal(STDERR_FILENO,
                  std::string_view(kSettingsRefusedLine.data(), kSettingsRefusedLine.size()));
  _exit(kExitEnvironmentFailed);
}

bool TerminalSession::GiveBack(GivingBack when) noexcept {
  // A lent terminal already has its found settings, and someone else may be using it.
  if (hold_.exchange(Hold::kGivenBack) != Hold::kTaken) return true;
  SendRestoreBytes(when);
  return RestoreModes(UnreadInput::kDrop);
}

void TerminalSession::SendRestoreBytes(GivingBack when) const noexcept {
  if (screen_fd_ < 0) return;
  if (when == GivingBack::kFromSignal) WriteToTerminal(screen_fd_, kCancelSequence);
  WriteToTerminal(screen_fd_, display_state_.RestoreBytes());
}

bool TerminalSession::RestoreModes(UnreadInput unread) const noexcept {
  const bool screen_restored = !screen_mode_ || screen_mode_->Restore(unread);
  const TerminalMode* keys = KeysInForce();
  const bool keys_restored = keys == nullptr || keys->Restore(unread);
  return screen_restored && keys_restored;
}

// A wait's found settings are the run's found ones where the run has a mode of its own.
const TerminalMode* TerminalSession::KeysInForce() const noexcept {
  if (wait_mode_) return &*wait_mode_;
  return key_mode_ ? &*key_mode_ : nullptr;
}

bool TerminalSession::InForeground() const noexcept {
  const int fd = key_fd_ >= 0 ? key_fd_ : screen_fd_;
  return fd >= 0 && InForegroundOf(fd);
}

}  // namespace tevlan
