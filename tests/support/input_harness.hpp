// A whole console on the in-memory platform, for driving input statements one at a time.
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
  InputHarness(bool input_is_console, bool output_is_console, std::string input = {},
               ScreenGeometry geometry = {})
      : screen_(geometry),
        streams_(input_is_console, output_is_console, std::move(input)),
        platform_{screen_, keyboard_, streams_, process_},
        runtime_(platform_),
        console_(runtime_),
        input_(console_) {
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
      console_.WriteChar(static_cast<std::uint8_t>(c));
  }

  [[nodiscard]] MemoryScreen& screen() { return screen_; }
  [[nodiscard]] ScriptedKeyboard& keyboard() { return keyboard_; }
  [[nodiscard]] MemoryStreams& streams() { return streams_; }
  [[nodiscard]] const std::string& output() const { return streams_.output(); }
  [[nodiscard]] Console& console() { return console_; }
  [[nodiscard]] PromptedInput& input() { return input_; }

  // Where the screen's cursor stands, as "row,column".
  [[nodiscard]] std::string Cursor() const {
    return std::to_string(screen_.CursorRow()) + "," + std::to_string(screen_.CursorColumn());
  }

 private:
  MemoryScreen screen_;
  ScriptedKeyboard keyboard_;
  MemoryStreams streams_;
  MemoryProcess process_;
  Platform platform_;
  Runtime runtime_;
  Console console_;
  PromptedInput input_;
};

}  // namespace tevlan
