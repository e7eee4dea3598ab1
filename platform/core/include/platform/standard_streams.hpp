// SPDX-License-Identifier: MIT

// The standard streams carry standard input and standard output as bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tevlan {

// A short piece of output is at most kCapacity bytes, held at the start of a block of exactly
// that many, so that a stream that buffers its output can copy the whole block at once without
// looking at the length. The bytes past the length are copied too, but never written out.
struct ShortPiece {
  static constexpr std::size_t kCapacity = 16;

  constexpr ShortPiece() = default;
  // The text must fit: at most kCapacity bytes.
  explicit constexpr ShortPiece(std::string_view text) { Append(text); }

  [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), length}; }
  // The text must fit in what is left of the block.
  constexpr void Append(std::string_view text) {
    std::copy_n(text.data(), text.size(), bytes.data() + length);
    length = static_cast<std::uint8_t>(length + text.size());
  }

  std::array<char, kCapacity> bytes{};
  std::uint8_t length = 0;
};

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
  // WriteShort writes the piece's bytes as Write would. It is there for the many short pieces of
  // printed output: while the room that a buffering backend keeps open holds the piece's whole
  // block with a byte to spare, the block is copied there without a call, and otherwise the
  // piece takes Write's way, as a piece that would fill the buffer must.
  void WriteShort(const ShortPiece& piece) {
    if (static_cast<std::size_t>(room_.end - room_.next) > ShortPiece::kCapacity) [[likely]] {
      std::memcpy(room_.next, piece.bytes.data(), ShortPiece::kCapacity);
      room_.next += piece.length;
      return;
    }
    Write(piece.view());
  }
  virtual void Flush() = 0;

 protected:
  StandardStreams() = default;
  StandardStreams(const StandardStreams&) = default;
  StandardStreams& operator=(const StandardStreams&) = default;

  // The room is the free part of a buffering backend's output buffer, from the next byte to be
  // written to the buffer's end. A backend that keeps it open writes every piece shorter than
  // the room by copying it to its start and moving the start past it, as WriteShort does; a
  // backend that keeps none leaves it empty, and every piece then goes through Write.
  struct OutputRoom {
    char* next = nullptr;
    char* end = nullptr;
  };
  OutputRoom room_;
};

}  // namespace tevlan
