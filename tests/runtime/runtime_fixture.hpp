// SPDX-License-Identifier: MIT

// This fixture puts a whole platform in memory around one Runtime, so that a test can watch how a
// run ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/memory_platform.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/runtime.hpp"

namespace tevlan {

// What the console would tell termination; set by each test.
class FakeTerminationConsole final : public TerminationConsole {
 public:
  bool input_redirected = false;
  bool output_redirected = false;
  bool screen_used = false;
  int cursor_restores = 0;

  [[nodiscard]] bool InputRedirected() const override { return input_redirected; }
  [[nodiscard]] bool OutputRedirected() const override { return output_redirected; }
  [[nodiscard]] bool ScreenUsed() const override { return screen_used; }
  void RestoreCursor() override { ++cursor_restores; }
};

// The control word as the hardware gives it back after the floating-point reset (a reserved
// bit reads as set), taken from a reset so that tests compare like with like.
inline std::uint16_t ResetControlWord() {
  FpReset();
  return ReadControlWord();
}

// This word differs from the run's in every field: 53-bit precision, round up, projective.
inline constexpr std::uint16_t kForeignControlWord = 0x0A7F;

using Environment = std::map<std::string, std::string, std::less<>>;

class RuntimeRig {
 public:
  explicit RuntimeRig(StreamRoute streams, Environment environment = {},
                      bool keyboard_present = true)
      : memory(MemorySetup()
                   .Streams(streams)
                   .KeyboardPresent(keyboard_present)
                   .Environment(std::move(environment))) {
    runtime.SetKeyPromptPause(std::chrono::milliseconds(0));
  }

  // Runs `step`, which must end the run, and gives its exit code.
  int ExitCodeOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const ProgramExit& exit) {
      return exit.exit_code;
    }
    ADD_FAILURE() << "the run did not end";
    return -1;
  }

  MemoryPlatform memory;
  MemoryScreen& screen = memory.screen;
  ScriptedKeyboard& keyboard = memory.keyboard;
  MemoryStreams& streams = memory.streams;
  Platform& platform = memory.platform;
  Runtime runtime{platform};
};

}  // namespace tevlan
