// The standard streams carry standard input and standard output as bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
  // printed output, which a backend that buffers copies without a look at their length.
  virtual void WriteShort(const ShortPiece& piece) { Write(piece.view()); }
  virtual void Flush() = 0;
};

}  // namespace tevlan
