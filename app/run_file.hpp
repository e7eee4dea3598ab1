// SPDX-License-Identifier: MIT

// A run file is a file the run writes beside its dialogue (its trace, its picture). It is
// opened before the run starts, so that a name that cannot be opened ends the process before
// anything is drawn or read. Its writes follow the rules of standard output's. The first write
// that fails drops every byte after it, so that the file never holds a record with a gap
// before it; the dialogue goes on unchanged, and the end of the run reports the failure.
#pragma once

#include <string>
#include <string_view>

#include "trace/byte_sink.hpp"

namespace tevlan {

// This is thrown for a file that could not be opened, with the system's reason.
struct RunFileUnopenable {
  std::string name;
  int error_number;
};

class RunFile final : public trace::ByteSink {
 public:
  // The file is created, or truncated, with the permissions the umask leaves of 0666;
  // RunFileUnopenable is thrown when it cannot be.
  explicit RunFile(std::string name);
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  void Write(std::string_view bytes) noexcept override;
  // A failure to close counts as a failed write too, because bytes may be lost with it.
  void Close() noexcept;

  [[nodiscard]] const std::string& name() const { return name_; }
  // This is the errno of the first failed write, and 0 while every write went through.
  [[nodiscard]] int first_error() const { return first_error_; }

 private:
  std::string name_;
  int fd_;
  int first_error_ = 0;
};

}  // namespace tevlan
