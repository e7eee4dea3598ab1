// SPDX-License-Identifier: MIT

// The standard streams carry standard input and standard output as bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tevlan {

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // These say whether each stream is the console (the terminal) rather than a file or a pipe.
  [[nodiscard]] virtual bool InputIsConsole() const = 0;
  [[nodiscard]] virtual bool OutputIsConsole() const = 0;

  // A terminal that cannot place its cursor is driven in line mode: both streams are read and
  // written as streams, so neither is the console. When both are such terminals, the run has
  // not been redirected all the same: its user sits at the terminal as at the console.
  [[nodiscard]] virtual bool LineModeConsole() const { return false; }
  // InputEchoedOnOutput says that standard input is a terminal in line mode that echoes each
  // line as it is typed onto the terminal that standard output writes to, so the typed line and
  // its line end are already shown there.
  [[nodiscard]] virtual bool InputEchoedOnOutput() const { return false; }

  // ReadByte gives the next byte of standard input, or -1 when it has ended.
  virtual int ReadByte() = 0;
  // InputBuffered says whether ReadByte has bytes at hand, so that it will not wait for input.
  [[nodiscard]] virtual bool InputBuffered() const { return false; }
  // The bytes at hand that ReadByte would give next, for a reader that takes many at once. They
  // stay where they are, also once consumed, until the streams are next read (ReadByte); a
  // writer's calls leave them alone. A backend that keeps none gives none, and every byte then
  // comes through ReadByte.
  [[nodiscard]] virtual std::string_view BufferedInput() const { return {}; }
  // Takes the first `count` bytes of BufferedInput as read; `count` is at most its size.
  virtual void ConsumeBufferedInput(std::size_t count) { static_cast<void>(count); }
  // Output is buffered; a failed or short write is not reported here (a backend may report a
  // lost output once the run has ended).
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;
};

}  // namespace tevlan
