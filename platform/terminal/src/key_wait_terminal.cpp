// SPDX-License-Identifier: MIT

#include "key_wait_terminal.hpp"

#include <termios.h>

namespace tevlan {

bool StandaloneKeyWaits::BeginWait() {
  if (wait_) taken_ = TerminalMode::EnterForWait(fd_, *wait_, nullptr, UnreadInput::kKeep);
  return true;
}

// What was typed after the wait's key is the next wait's type-ahead.
void StandaloneKeyWaits::EndWait() noexcept {
  if (taken_) static_cast<void>(taken_->Restore(UnreadInput::kKeep));
  taken_.reset();
}

void StandaloneKeyWaits::DropUnread() noexcept {
  tcflush(fd_, TCIFLUSH);
}

}  // namespace tevlan
