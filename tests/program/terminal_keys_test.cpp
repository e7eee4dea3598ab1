// SPDX-License-Identifier: MIT

// These tests run the real program on a pseudo-terminal with keys and reports as terminals send
// them. The keypad in application mode types answers, and what the terminal reports of itself is no
// key at a prompt, at a key wait or at the key prompt.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::milliseconds;
using ::tevlan::testing::PtyTerminal;

constexpr const char* kKeyPrompt = "Hit any key to return to system";
// This is long enough for the program to act on what it was sent, and for the key prompt's own
// pause, which throws away what comes within it, to be over.
constexpr milliseconds kStillWaiting{300};

class TerminalKeys : public ::testing::Test {
 protected:
  void Start() {
    terminal_ = std::make_unique<PtyTerminal>(TEVLAN_BINARY);
    ASSERT_TRUE(t().WaitFor([&] { return t().Row(1) == "uravn?"; }))
        << "no first prompt; row 1: " << t().Row(1);
  }

  PtyTerminal& t() { return *terminal_; }

  void AwaitRow(int row, const std::string& text) {
    ASSERT_TRUE(t().WaitFor([&] { return t().Row(row) == text; }))
        << "row " << row << " is \"" << t().Row(row) << "\", not \"" << text << "\"";
    ASSERT_TRUE(t().WaitUntilQuiet());
  }

  void ExpectRows(const std::vector<std::string>& rows) {
    for (std::size_t at = 0; at < rows.size(); ++at) {
      EXPECT_EQ(t().Row(static_cast<int>(at) + 1), rows[at]) << "row " << at + 1;
    }
  }

 private:
  std::unique_ptr<PtyTerminal> terminal_;
};

// OnTheKeypad gives what the keypad sends in application mode for `text`: ESC O and one letter for
// each key.
std::string OnTheKeypad(std::string_view text) {
  std::string bytes;
  for (const char c : text) {
    bytes += "\x1bO";
    switch (c) {
      case '.':
        bytes += 'n';
        break;
      case '+':
        bytes += 'k';
        break;
      case '-':
        bytes += 'm';
        break;
      case '*':
        bytes += 'j';
        break;
      case '/':
        bytes += 'o';
        break;
      case '=':
        bytes += 'X';
        break;
      case ',':
        bytes += 'l';
        break;
      case '\r':
        bytes += 'M';
        break;
      default:
        bytes += static_cast<char>('p' + (c - '0'));
        break;
    }
  }
  return bytes;
}

// Every key of the keypad types its character. Its Enter takes the answer, and one of its keys ends
// the key wait.
TEST_F(TerminalKeys, TheKeypadInApplicationModeTypesTheAnswers) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(OnTheKeypad("0123456789.+-*/=,"));
  AwaitRow(1, "uravn? 0123456789.+-*/=,");
  ASSERT_FALSE(HasFatalFailure());
  t().Type(OnTheKeypad("\r"));
  AwaitRow(4, "uravn?");
  ASSERT_FALSE(HasFatalFailure());
  t().Type(OnTheKeypad("1\r-.5\r2\r"));
  AwaitRow(7, " 1 -4");
  ASSERT_FALSE(HasFatalFailure());
  ExpectRows({"uravn? 0123456789.+-*/=,", "", "Redo from start", "uravn? 1", "a( 1 , 1 )? -.5",
              "b? 2", " 1 -4"});
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = kStillWaiting}));
  EXPECT_TRUE(t().Running());

  t().Type(OnTheKeypad("5"));
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().Row(11), "U 1 =-4");
}

struct Report {
  const char* name;
  std::string bytes;
};

void PrintTo(const Report& report, std::ostream* os) {
  *os << report.name;
}

class TerminalReport : public TerminalKeys, public ::testing::WithParamInterface<Report> {};

// The report comes in the middle of two answers, at the key wait after the first pivot step,
// and at the key prompt after the zero pivot of the second. It types nothing, and each wait goes on
// until a key comes.
TEST_P(TerminalReport, IsNoKeyAtAPromptAKeyWaitOrTheKeyPrompt) {
  const std::string& report = GetParam().bytes;
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type("2" + report + "\r1\r1\r1\r1\r1" + report + "\r2\r");
  AwaitRow(10, " 0  0  1");
  ASSERT_FALSE(HasFatalFailure());
  ExpectRows({"uravn? 2", "a( 1 , 1 )? 1", "a( 1 , 2 )? 1", "b? 1", "a( 2 , 1 )? 1",
              "a( 2 , 2 )? 1", "b? 2", " 1  1  1", "", " 0  0  1", "", "", ""});

  t().Type(report);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = kStillWaiting}));
  EXPECT_TRUE(t().Running());
  EXPECT_EQ(t().Row(13), "") << "the report ended the key wait";

  t().Type("k");
  AwaitRow(15, kKeyPrompt);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = kStillWaiting}));
  t().Type(report);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = kStillWaiting}));
  EXPECT_TRUE(t().Running()) << "the report answered the key prompt";

  t().Type("z");
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().Cursor(), (CursorPosition{16, 1}));
}

const Report kReports[] = {
    {"device_attributes", "\x1b[?1;2c"},
    {"secondary_device_attributes", "\x1b[>0;95;0c"},
    {"cursor_position", "\x1b[6;1R"},
    {"cursor_position_private_form", "\x1b[?5;1R"},
    {"focus_in", "\x1b[I"},
    {"focus_out", "\x1b[O"},
    {"paste_begins", "\x1b[200~"},
    {"paste_ends", "\x1b[201~"},
    {"mouse_sgr_press", "\x1b[<0;10;5M"},
    {"mouse_sgr_release", "\x1b[<0;10;5m"},
    {"mouse_x10", "\x1b[M *%"},
    {"setting_answered", "\x1bP1$r2 q\x1b\\"},
    {"sequence_of_no_key", "\x1b[1;5Y"},
};

INSTANTIATE_TEST_SUITE_P(Reports, TerminalReport, ::testing::ValuesIn(kReports),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the markers of a bracketed paste are dropped, and what is pasted between them is typed.
TEST_F(TerminalKeys, APastedAnswerIsTypedWithoutItsMarkers) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type("\x1b[200~2\r1\x1b[201~");
  AwaitRow(2, "a( 1 , 1 )? 1");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Row(1), "uravn? 2");
  EXPECT_EQ(t().Cursor(), (CursorPosition{2, 14}));
}

}  // namespace
}  // namespace tevlan
