// SPDX-License-Identifier: MIT

// The input harness puts a whole console on the in-memory platform, so that a test can drive input
// statements one at a time.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/single.hpp"

namespace tevlan {

class InputHarness {
 public:
  explicit InputHarness(StreamRoute streams, std::string input = {}, ScreenGeometry geometry = {})
      : InputHarness(MemorySetup().Streams(streams).Input(std::move(input)).Geometry(geometry)) {}
  explicit InputHarness(MemorySetup setup)
      : memory_(std::move(setup)),
        runtime_(memory_.platform),
        console_(memory_.platform),
        input_(console_, runtime_) {
    runtime_.AttachConsole(console_);
    console_.InitConsoleOutput();
  }
  InputHarness(const InputHarness&) = delete;
  InputHarness& operator=(const InputHarness&) = delete;

  // One statement for one single, as the solver makes it.
  single Ask(std::string_view prompt = "") {
    input_.InputStart(prompt, InputDescriptor{kOneSingleDescriptor});
    single value;
    input_.InputStore(value);
    input_.InputEnd();
    return value;
  }

  // Whatever the console wrote so far, through its own output path.
  void Write(std::string_view text) {
    for (const char c : text)
      console_.WriteCharOnPath(static_cast<std::uint8_t>(c));
  }

  [[nodiscard]] MemoryScreen& screen() { return memory_.screen; }
  [[nodiscard]] ScriptedKeyboard& keyboard() { return memory_.keyboard; }
  [[nodiscard]] MemoryStreams& streams() { return memory_.streams; }
  [[nodiscard]] const std::string& output() const { return memory_.streams.output(); }
  [[nodiscard]] Console& console() { return console_; }
  [[nodiscard]] PromptedInput& input() { return input_; }

  // Where the screen's cursor stands, as "row,column".
  [[nodiscard]] std::string Cursor() const {
    return std::to_string(memory_.screen.CursorRow()) + "," +
           std::to_string(memory_.screen.CursorColumn());
  }

 private:
  MemoryPlatform memory_;
  Runtime runtime_;
  Console console_;
  PromptedInput input_;
};

}  // namespace tevlan
