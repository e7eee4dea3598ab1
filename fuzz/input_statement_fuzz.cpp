// SPDX-License-Identifier: MIT

// The target feeds arbitrary bytes as redirected standard input (standard output is redirected
// too) to input statements one after the other until the input ends. The first byte chooses
// the statement's descriptor: its low two bits are the flags, and the next two bits give one
// to four single variables. The end of the input (error 62) and a break are the expected
// endings.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console_output.hpp"
#include "console/number_scan.hpp"
#include "console/prompted_input.hpp"
#include "fuzz_check.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/run_state.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/runtime.hpp"

namespace {

using tevlan::fuzz::Require;

constexpr std::size_t kMaxVariables = 4;

struct Statement {
  std::array<std::uint8_t, 3 + kMaxVariables> bytes{};
  std::size_t variables = 1;

  explicit Statement(std::uint8_t choice) : variables(1U + ((choice >> 2U) & 3U)) {
    bytes[0] = static_cast<std::uint8_t>(1 + variables);
    bytes[2] = choice & 3U;
    for (std::size_t i = 0; i < variables; ++i)
      bytes[3 + i] = static_cast<std::uint8_t>(tevlan::TypeCode::kSingle);
  }
  [[nodiscard]] tevlan::InputDescriptor descriptor() const {
    return {std::span<const std::uint8_t>(bytes).first(3 + variables)};
  }
};

// The accepted line is recovered from what the statement wrote to standard output: it follows
// the last refusal, without the bells of refused keys, the prompt, "? " and the line end.
std::string AcceptedLine(const Statement& statement, std::string_view written) {
  constexpr std::string_view kRefusal = "Redo from start\r\n";
  const std::size_t refusal = written.rfind(kRefusal);
  if (refusal != std::string_view::npos) written.remove_prefix(refusal + kRefusal.size());
  std::string line(written);
  std::erase(line, '\a');
  const std::uint8_t flags = statement.bytes[2];
  const std::string_view prompt = (flags & tevlan::kNoQuestionMark) != 0 ? "b" : "b? ";
  const std::string_view line_end = (flags & tevlan::kNoLineEnd) != 0 ? "" : "\r\n";
  Require(line.starts_with(prompt) && line.ends_with(line_end),
          "an accepted line stands between the prompt and its line end");
  return line.substr(prompt.size(), line.size() - prompt.size() - line_end.size());
}

// The held values are the fields of the accepted line, scanned one after the other.
void RequireHeldValuesAreTheFields(std::string_view line, std::span<const tevlan::single> held) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < held.size(); ++i) {
    const tevlan::ScanResult field = tevlan::ScanField(line, position, tevlan::TypeCode::kSingle);
    Require(field.value.bits() == held[i].bits(), "a held value is its field's value");
    const int expected = i + 1 == held.size() ? tevlan::kEndOfLine : ',';
    Require(field.terminator == expected, "an accepted line has one field a variable");
  }
}

void ReadUntilTheInputEnds(const Statement& statement, const std::string& input) {
  tevlan::MemoryPlatform run(tevlan::MemoryPlatform::Redirected(input));
  tevlan::Runtime runtime(run.platform);
  tevlan::Console console(run.platform);
  tevlan::PromptedInput prompted(console, runtime);
  runtime.AttachConsole(console);
  console.InitConsoleOutput();

  try {
    for (;;) {
      const std::size_t left = run.streams.input_left();
      const std::size_t written = run.streams.output().size();
      prompted.InputStart("b", statement.descriptor());
      Require(run.streams.input_left() < left, "an accepted line consumes input");
      std::array<tevlan::single, kMaxVariables> held{};
      for (std::size_t i = 0; i < statement.variables; ++i) {
        prompted.InputStore(held[i]);
        Require(std::isfinite(held[i].value()), "an accepted value is finite");
      }
      prompted.InputEnd();
      const std::string line =
          AcceptedLine(statement, std::string_view(run.streams.output()).substr(written));
      RequireHeldValuesAreTheFields(line, std::span(held).first(statement.variables));
    }
  } catch (const tevlan::RunTimeError& error) {
    Require(error.code() == tevlan::kErrorInputPastEndOfFile,
            "only the end of the input escapes the statement");
    Require(run.streams.input_left() == 0, "error 62 only when the input is used up");
  } catch (const tevlan::ProgramExit& exit) {
    Require(exit.exit_code == 0, "a break ends with exit code 0");
    Require(run.streams.output().ends_with("*Break*"), "a break ends the output with *Break*");
  }
  Require(run.screen.Text().empty() && run.screen.bells() == 0,
          "nothing reaches the screen when both streams are redirected");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Statement statement(data[0]);
  ReadUntilTheInputEnds(statement, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
