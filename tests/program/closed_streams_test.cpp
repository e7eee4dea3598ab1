// SPDX-License-Identifier: MIT

// These tests run the real program on a pseudo-terminal with its standard input or output closed.
// The terminal is not opened onto the closed descriptor and taken for the stream, so a run with a
// closed stream shows on the terminal what a run with that stream on the null device shows. That
// holds also where the null device cannot be opened (a sandbox, a chroot) to stand in for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include "pty_terminal.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::kNoNamespaceExitCode;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;

struct Ended {
  std::vector<std::string> rows;
  std::string written;  // to the terminal
  std::string redirected_output;
  std::optional<int> exit_code;
};

// RunOnTerminal types `answers` a line at a time, each once the run has settled at its prompt, and
// waits for its end. Keys typed in one burst would meet the run at a moment that varies from one
// run to the next, and so would the blocks in which the terminal is drawn.
Ended RunOnTerminal(PtyOptions options, const std::string& answers) {
  PtyTerminal terminal(TEVLAN_BINARY, std::move(options));
  EXPECT_TRUE(terminal.WaitUntilQuiet());
  for (std::size_t begin = 0; begin < answers.size();) {
    const std::size_t end = std::min(answers.find('\r', begin), answers.size() - 1) + 1;
    terminal.Type(std::string_view(answers).substr(begin, end - begin));
    if (end < answers.size()) {
      EXPECT_TRUE(terminal.WaitUntilQuiet());
    }
    begin = end;
  }
  Ended ended;
  ended.exit_code = terminal.WaitForExit();
  ended.rows = terminal.Rows();
  ended.written = terminal.written();
  ended.redirected_output = terminal.redirected_output();
  return ended;
}

void ExpectSameRun(const Ended& closed, const Ended& elsewhere) {
  EXPECT_EQ(closed.exit_code, 0);
  EXPECT_EQ(elsewhere.exit_code, 0);
  EXPECT_EQ(closed.rows, elsewhere.rows);
  EXPECT_EQ(closed.written, elsewhere.written);
}

// The input ends at the first prompt, and nothing waits for a key. With the output redirected too,
// the terminal opened for the key waits must not become standard input.
TEST(ClosedStreams, AClosedInputIsAnEmptyInput) {
  for (const auto& [null_device, output_redirected] :
       {std::pair{true, false}, {true, true}, {false, false}, {false, true}}) {
    SCOPED_TRACE(std::string(output_redirected ? "output redirected" : "output on the terminal") +
                 (null_device ? "" : ", no null device"));
    const Ended closed = RunOnTerminal({.input = {},
                                        .redirect_output = output_redirected,
                                        .close_input = true,
                                        .without_null_device = !null_device},
                                       "");
    if (closed.exit_code == kNoNamespaceExitCode) GTEST_SKIP() << "no mount namespace here";
    const Ended empty = RunOnTerminal(
        {.redirect_input = true, .input = "", .redirect_output = output_redirected}, "");
    ExpectSameRun(closed, empty);
    EXPECT_EQ(closed.redirected_output, empty.redirected_output);
    const std::string report = "Input past end of file in module TEVLAN";
    if (output_redirected) {
      EXPECT_TRUE(closed.redirected_output.starts_with("uravn? \r\n" + report))
          << closed.redirected_output;
    } else {
      EXPECT_EQ(closed.rows[0], "uravn?");
      EXPECT_TRUE(closed.rows[1].starts_with(report)) << closed.rows[1];
    }
  }
}

// The dialogue is dropped. The terminal shows what it shows with the output elsewhere (with the
// keys from the terminal, the typed answers), and the error at the end asks for no key.
TEST(ClosedStreams, AClosedOutputIsAnOutputElsewhere) {
  const std::string answers = "1\r0\r1\r";
  for (const auto& [null_device, input_redirected] :
       {std::pair{true, false}, {true, true}, {false, false}, {false, true}}) {
    SCOPED_TRACE(std::string(input_redirected ? "input redirected" : "input from the terminal") +
                 (null_device ? "" : ", no null device"));
    const std::string typed = input_redirected ? "" : answers;
    const std::string piped = input_redirected ? answers : "";
    const Ended closed = RunOnTerminal({.redirect_input = input_redirected,
                                        .input = piped,
                                        .close_output = true,
                                        .without_null_device = !null_device},
                                       typed);
    if (closed.exit_code == kNoNamespaceExitCode) GTEST_SKIP() << "no mount namespace here";
    const Ended elsewhere = RunOnTerminal(
        {.redirect_input = input_redirected, .input = piped, .redirect_output = true}, typed);
    ExpectSameRun(closed, elsewhere);
    EXPECT_TRUE(elsewhere.redirected_output.starts_with("uravn? 1\r\n"));
  }
}

// Without a null device descriptor 1 stays closed while the run uses its terminal for a key wait.
// The terminal opened for the wait is not put on it, so it does not become standard output.
TEST(ClosedStreams, WithoutANullDeviceAClosedOutputStaysClosed) {
  PtyTerminal terminal(TEVLAN_BINARY, {.redirect_input = true,
                                       .input = "1\r2\r3\r",
                                       .close_output = true,
                                       .without_null_device = true});
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.exit_code() == kNoNamespaceExitCode ||
           (terminal.CurrentSettings().c_lflag & ICANON) == 0;
  })) << "no key wait";
  if (terminal.exit_code() == kNoNamespaceExitCode) GTEST_SKIP() << "no mount namespace here";
  const std::string output = "/proc/" + std::to_string(terminal.pid()) + "/fd/1";
  EXPECT_NE(access(output.c_str(), F_OK), 0) << "descriptor 1 is open";
  while (terminal.Running() && terminal.WaitUntilQuiet()) {
    terminal.Type("x");
  }
  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(terminal.written(), "\x1b[H\x1b[2J") << "only the clear";
}

}  // namespace
}  // namespace tevlan
