// SPDX-License-Identifier: MIT

#include "run_file.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptor_io.hpp"
#include "platform/stream_calls.hpp"

namespace tevlan {

namespace {

constexpr mode_t kCreationMode = 0666;

int OpenForWriting(const std::string& name) {
  for (;;) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCreationMode);
    if (fd >= 0) return fd;
    // A FIFO's open waits for its reader, and a signal may interrupt that.
    if (errno != EINTR) throw RunFileUnopenable{name, errno};
  }
}

}  // namespace

RunFile::RunFile(std::string name) : name_(std::move(name)), fd_(OpenForWriting(name_)) {}

RunFile::~RunFile() {
  Close();
}

void RunFile::Write(std::string_view bytes) noexcept {
  if (first_error_ != 0 || fd_ < 0) return;
  if (!WriteUntilRefused(SystemStreamCalls(), fd_, bytes).empty()) first_error_ = errno;
}

void RunFile::Close() noexcept {
  if (fd_ < 0) return;
  // Linux releases the descriptor even when a close is interrupted, so an interrupted close is
  // not tried again: a second try could close a descriptor that another open has been given.
  if (close(fd_) != 0 && errno != EINTR && first_error_ == 0) first_error_ = errno;
  fd_ = -1;
}

}  // namespace tevlan
