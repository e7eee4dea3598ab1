// SPDX-License-Identifier: MIT

#include "alternate_signal_stack.hpp"

#include <algorithm>

#include <unistd.h>

namespace tevlan {
namespace {

// The handler that restores the terminal writes a few control sequences and sets the terminal's
// mode: far less than this, and the size stays well above what the kernel asks for a frame of
// the machine's widest registers.
constexpr std::size_t kOwnSize = std::size_t{64} * 1024;

std::size_t StackSize() {
  const long asked = sysconf(_SC_SIGSTKSZ);
  return std::max(kOwnSize, asked > 0 ? static_cast<std::size_t>(asked) : std::size_t{0});
}

}  // namespace

void AlternateSignalStack::Install() {
  if (memory_ != nullptr) return;
  stack_t found{};
  if (sigaltstack(nullptr, &found) != 0 || (found.ss_flags & SS_DISABLE) == 0) return;
  const std::size_t size = StackSize();
  auto memory = std::make_unique_for_overwrite<std::byte[]>(size);
  stack_t own{};
  own.ss_sp = memory.get();
  own.ss_size = size;
  if (sigaltstack(&own, nullptr) != 0) return;
  found_ = found;
  memory_ = std::move(memory);
}

void AlternateSignalStack::Remove() noexcept {
  if (memory_ == nullptr) return;
  // A refusal (a confined run may not make the call) leaves the kernel pointing at the stack, so
  // its memory is left to the process rather than freed under it.
  if (sigaltstack(&found_, nullptr) != 0) {
    static_cast<void>(memory_.release());
    return;
  }
  memory_.reset();
}

}  // namespace tevlan
