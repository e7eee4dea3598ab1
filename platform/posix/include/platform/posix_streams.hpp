// SPDX-License-Identifier: MIT

// The POSIX streams read standard input from descriptor 0 and write standard output to
// descriptor 1, each in blocks. On a terminal driven in line mode a read takes one line, as the
// terminal hands it over.
//
// Input waits on a non-blocking descriptor until it is readable, and ends when a read gives
// nothing; any other failure of a read throws DeviceError. Output waits likewise until it can
// be written, and Flush drops a block that a descriptor refuses otherwise. The first such
// failure is kept, and Close reports it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/output_descriptor.hpp"
#include "platform/standard_streams.hpp"
#include "platform/stream_calls.hpp"

namespace tevlan {

class PosixStreams final : public StandardStreams {
 public:
  // `line_mode` says that the run's terminal is driven in line mode, so a stream that is that
  // terminal is not the console.
  explicit PosixStreams(bool line_mode = false);
  // This constructor puts the streams on other descriptors, reached through `calls`.
  PosixStreams(bool line_mode, StreamCalls& calls, int input_fd, int output_fd);
  ~PosixStreams() override;
  PosixStreams(const PosixStreams&) = delete;
  PosixStreams& operator=(const PosixStreams&) = delete;

  [[nodiscard]] bool InputIsConsole() const override { return input_is_console_; }
  [[nodiscard]] bool OutputIsConsole() const override { return output_is_console_; }
  [[nodiscard]] bool LineModeConsole() const override { return line_mode_console_; }
  [[nodiscard]] bool InputEchoedOnOutput() const override { return input_echoed_on_output_; }
  int ReadByte() override;
  [[nodiscard]] bool InputBuffered() const override { return input_begin_ != input_end_; }
  [[nodiscard]] std::string_view BufferedInput() const override {
    return {input_.data() + input_begin_, input_end_ - input_begin_};
  }
  void ConsumeBufferedInput(std::size_t count) override { input_begin_ += count; }
  [[gnu::always_inline]] void Write(std::string_view bytes) override {
    if (bytes.size() >= RoomLeft()) [[unlikely]] {
      WriteBlock(bytes);
      return;
    }
    if (bytes.size() <= kShortPiece) {
      CopyShort(room_.next, bytes);
    } else {
      std::copy_n(bytes.data(), bytes.size(), room_.next);
    }
    room_.next += bytes.size();
  }
  void Flush() override;
  // Close flushes, then throws OutputLost naming the first failure when any write of the
  // output failed.
  void Close();

 private:
  // Past this much pending output a write is made at once; below it output waits for a read
  // or the end of the run, so a whole redirected dialogue costs only a few system calls.
  static constexpr std::size_t kOutputBlock = 65536;

  // Most pieces are a number's text or a few blanks: they are copied by two overlapping loads
  // and stores of the largest width that fits, without a call.
  static constexpr std::size_t kShortPiece = 16;
  [[gnu::always_inline]] static void CopyShort(char* to, std::string_view bytes) {
    const char* const from = bytes.data();
    const std::size_t n = bytes.size();
    if (n >= sizeof(std::uint64_t)) {
      CopyOverlapping<std::uint64_t>(to, from, n);
    } else if (n >= sizeof(std::uint32_t)) {
      CopyOverlapping<std::uint32_t>(to, from, n);
    } else if (n != 0) {
      // One to three bytes: the first, the middle and the last, some of them the same.
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  // The first and the last `Word` of n bytes, sizeof(Word) <= n <= 2 * sizeof(Word).
  template <typename Word>
  [[gnu::always_inline]] static void CopyOverlapping(char* to, const char* from, std::size_t n) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
  }

  // The output block's bytes from room_.next on are free; those before it are pending.
  [[nodiscard]] std::size_t RoomLeft() const {
    return static_cast<std::size_t>(room_.end - room_.next);
  }
  [[nodiscard]] std::size_t OutputLength() const {
    return static_cast<std::size_t>(room_.next - output_.get());
  }
  void EmptyOutput() { room_ = {output_.get(), output_.get() + kOutputBlock}; }

  // Apart, so that the common write, into the block, saves and restores nothing.
  [[gnu::noinline]] void WriteBlock(std::string_view last_bytes);

  StreamCalls& calls_;
  int input_fd_;
  OutputDescriptor sink_;
  bool input_is_console_;
  bool output_is_console_;
  bool line_mode_console_;
  bool input_echoed_on_output_;
  // The buffer has no initial value, because only the bytes that a read has put here are ever
  // read.
  std::array<char, 65536> input_;
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  bool input_ended_ = false;
  // The block of pending output; the room that the streams keep open is the rest of it.
  std::unique_ptr<char[]> output_;
};

}  // namespace tevlan
