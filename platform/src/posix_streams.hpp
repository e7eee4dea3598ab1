// Standard input and output on file descriptors 0 and 1, each read and written in blocks.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/standard_streams.hpp"

namespace tevlan {

// Output gathers in memory until a block is full, ReadByte must refill its input, or the object is
// destroyed.
class PosixStreams final : public StandardStreams {
 public:
  PosixStreams();
  ~PosixStreams() override;
  // A copy would send the same pending output a second time.
  PosixStreams(const PosixStreams&) = delete;
  PosixStreams& operator=(const PosixStreams&) = delete;

  [[nodiscard]] bool InputIsConsole() const override { return input_is_console_; }
  [[nodiscard]] bool OutputIsConsole() const override { return output_is_console_; }
  int ReadByte() override;
  [[nodiscard]] bool InputBuffered() const override { return input_begin_ != input_end_; }
  void Write(std::string_view bytes) override;
  void Flush() override;

 private:
  bool input_is_console_;
  bool output_is_console_;
  std::array<unsigned char, 65536> input_{};
  // Unread bytes run from begin up to end; after a 5-byte read, five ReadByte calls make both 5,
  // meaning empty.
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  // Once set, by end or read error, it stays set.
  bool input_ended_ = false;
  std::string output_;
};

}  // namespace tevlan
