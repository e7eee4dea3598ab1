// SPDX-License-Identifier: MIT

#include "platform/output_descriptor.hpp"

#include <cerrno>

#include "platform/descriptor_io.hpp"
#include "platform/output_lost.hpp"
#include "platform/terminal_identity.hpp"

namespace tevlan {

void OutputDescriptor::Write(std::string_view bytes) noexcept {
  if (!WriteUntilRefused(calls_, fd_, bytes).empty()) NoteFailure(errno);
}

// A terminal is left out, because its user sees what it could not show is missing. A
// descriptor that is not open at all is a closed output, which drops what it gets as the null
// device would.
void OutputDescriptor::NoteFailure(int error) noexcept {
  if (first_error_ != 0 || IsTerminal(fd_) || !IsOpen(fd_)) return;
  first_error_ = error;
}

void OutputDescriptor::ThrowIfLost() const {
  if (first_error_ != 0) throw OutputLost{first_error_};
}

}  // namespace tevlan
