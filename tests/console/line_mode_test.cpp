// SPDX-License-Identifier: MIT

// These tests run the console on a terminal in line mode, in-process. The streams are not the
// console and the terminal echoes what is typed on it, so the program does not write the typed line
// and its line end a second time but counts them; and the run still ends with the key prompt, as on
// the console.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/runtime.hpp"
#include "solver/run.hpp"

namespace tevlan {
namespace {

constexpr std::string_view kKeyPrompt = "\r\nHit any key to return to system\r\n";

// Both streams one terminal in line mode, which hands over lines ended by a line feed.
class LineModeStreams final : public StandardStreams {
 public:
  LineModeStreams(bool echoes, std::string input)
      : echoes_(echoes), streams_(StreamRoute::kRedirected, std::move(input)) {}

  [[nodiscard]] bool InputIsConsole() const override { return false; }
  [[nodiscard]] bool OutputIsConsole() const override { return false; }
  [[nodiscard]] bool LineModeConsole() const override { return true; }
  [[nodiscard]] bool InputEchoedOnOutput() const override { return echoes_; }
  int ReadByte() override { return streams_.ReadByte(); }
  void Write(std::string_view bytes) override { streams_.Write(bytes); }
  void Flush() override { streams_.Flush(); }

  [[nodiscard]] const std::string& output() const { return streams_.output(); }

 private:
  bool echoes_;
  MemoryStreams streams_;
};

struct LineModeTerminal {
  LineModeTerminal(bool echoes, std::string input) : streams(echoes, std::move(input)) {}

  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  LineModeStreams streams;
  MemoryProcess process;
  Platform platform{screen, keyboard, streams, process};
};

struct LineModeCase {
  const char* name;
  bool echoes;
  std::string input;
  std::string output;  // This is what the program itself writes.
  std::string keys;    // The key waits and the key prompt use all of these.
};

void PrintTo(const LineModeCase& c, std::ostream* os) {
  *os << c.name;
}

class LineModeConsoleRun : public ::testing::TestWithParam<LineModeCase> {};

TEST_P(LineModeConsoleRun, WritesWhatTheTerminalHasNotShown) {
  const LineModeCase& c = GetParam();
  LineModeTerminal terminal(c.echoes, c.input);
  terminal.keyboard.Type(c.keys);
  EXPECT_EQ(RunTevlan(terminal.platform), 0);
  EXPECT_EQ(terminal.streams.output(), c.output);
  EXPECT_EQ(terminal.keyboard.bursts_left(), 0U) << "a key wait or the key prompt was skipped";
  EXPECT_EQ(terminal.screen.Text(), "") << "nothing is drawn in line mode";
}

const std::string kSteps =
    " 1  .5  1.5 \r\n\r\n 0  2.5  3.5 \r\n\r\n 1  .5  1.5 \r\n\r\n 0  1  1.4 \r\n\r\n";
const std::string kResults = " 1  0  .8 \r\n\r\n 0  1  1.4 \r\n\r\nU 1 = .8 \r\nU 2 = 1.4 \r\n";

const LineModeCase kLineModeCases[] = {
    {"typical_run", true, "2\n2\n1\n3\n1\n3\n5\n",
     "uravn? a( 1 , 1 )? a( 1 , 2 )? b? a( 2 , 1 )? a( 2 , 2 )? b? " + kSteps + kResults, "\r\r"},
    {"refused_line_keeps_its_own_line_end", true, "abc\n0\n",
     "uravn? \r\nRedo from start\r\nuravn? ", ""},
    {"break_then_the_key_prompt", true, "12\x03\n", "uravn? *Break*" + std::string(kKeyPrompt),
     "\r"},
    // A terminal whose echo is off shows nothing typed: the program writes it all.
    {"without_echo_the_line_is_written", false, "0\n", "uravn? 0\r\n", ""},
    {"without_echo_break_then_the_key_prompt", false, "12\x03\n",
     "uravn? 12*Break*" + std::string(kKeyPrompt), "\r"},
};

INSTANTIATE_TEST_SUITE_P(Runs, LineModeConsoleRun, ::testing::ValuesIn(kLineModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After a statement that writes no line end the next item stands after the echoed answer, so
// the fit rule counts it: at column 9 an item of 73 characters no longer fits.
TEST(LineModeConsole, AnEchoedLineIsCountedAsIfItHadBeenWritten) {
  constexpr std::array<std::uint8_t, 4> kNoLineEndDescriptor = {0x02, 0x00, kNoLineEnd, 0x04};
  const std::string item(73, 'x');
  for (const bool echoes : {false, true}) {
    SCOPED_TRACE(echoes ? "echoed" : "written");
    LineModeTerminal terminal(echoes, "12345\n");
    Runtime runtime(terminal.platform);
    Console console(terminal.platform);
    PromptedInput input(console, runtime);
    console.InitConsoleOutput();
    input.InputStart("b", InputDescriptor{kNoLineEndDescriptor});
    input.InputEnd();
    EXPECT_EQ(console.state().redirected_column.value(), 9);
    console.PrintText(item, Separator::kStayOnLine);
    EXPECT_EQ(terminal.streams.output(), (echoes ? "b? " : "b? 12345") + ("\r\n" + item));
  }
}

}  // namespace
}  // namespace tevlan
