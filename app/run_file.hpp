// A file the run writes beside its dialogue (its trace, its picture). It is opened before the
// run starts, so that a name that cannot be opened ends the process before anything is drawn
// or read; its writes follow the rules of standard output's, and the first that fails drops
// every byte after it, so that the file never holds a record with a gap before it, and the
// dialogue goes on unchanged; the end of the run reports the failure.
#pragma once

#include <string>
#include <string_view>

#include "trace/byte_sink.hpp"

namespace tevlan {

// A file that could not be opened, with the system's reason.
struct RunFileUnopenable {
  std::string name;
  int error_number;
};

class RunFile final : public trace::ByteSink {
 public:
  // Created, or truncated, with the permissions the umask leaves of 0666; RunFileUnopenable
  // when it cannot be.
  explicit RunFile(std::string name);
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  void Write(std::string_view bytes) noexcept override;
  // Closes the file; a failure to close is a failed write too, as bytes may be lost with it.
  void Close() noexcept;

  [[nodiscard]] const std::string& name() const { return name_; }
  // errno of the first failed write, 0 while every write went through.
  [[nodiscard]] int first_error() const { return first_error_; }

 private:
  std::string name_;
  int fd_;
  int first_error_ = 0;
};

}  // namespace tevlan
