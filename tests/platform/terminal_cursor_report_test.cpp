// SPDX-License-Identifier: MIT

// These tests read the starting cursor back from the terminal. The answers are found among typed
// keys, the keys are kept in their order, and a terminal that does not answer costs only a short
// wait.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "terminal_internals/terminal_cursor_report.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using namespace std::chrono_literals;

// One row gives the received bytes and what the search must make of them. The other_bytes field is
// what must be left for the keyboard once whole answers are taken out, so both a swallowed key and
// an answer leaking into the keys fail the row.
struct ReportCase {
  const char* what;
  std::string_view received;
  bool found;
  // Kept apart from found because an answer can be recognised and removed without giving a usable
  // place: the numbers 0;3 give found true and no position.
  std::optional<CursorPosition> position;
  std::string_view other_bytes;
  // True in the rows that hold a whole attributes answer, the one ending in c. The defaults here
  // and for style let a row that concerns neither stop after other_bytes.
  bool complete = false;
  // Also empty when a style reply is taken out but tells no shape, as with the reply about another
  // setting.
  std::optional<int> style = std::nullopt;
};

TEST(CursorReport, IsFoundAmongOtherBytesAndOnlyInItsPrivateForm) {
  // In the row with every answer, the keys a, b, c and d stand around three replies: the search
  // takes out position 5;7, style 2 and the attributes, and joins the rest to "abcd". Bytes that
  // are not a whole answer stay exactly as they came, including a beginning that a new escape cuts
  // short.
  const ReportCase cases[] = {
      {"alone", "\x1b[?5;7R", true, CursorPosition{5, 7}, ""},
      {"with a page", "\x1b[?12;40;1R", true, CursorPosition{12, 40}, ""},
      {"between keys", "ab\x1b[?3;4Rc", true, CursorPosition{3, 4}, "abc"},
      {"after a key sequence", "\x1b[A\x1b[?24;80R\x1b", true, CursorPosition{24, 80},
       "\x1b[A\x1b"},
      {"plain form is a key", "\x1b[5;7R", false, std::nullopt, "\x1b[5;7R"},
      {"not complete yet", "x\x1b[?5;7", false, std::nullopt, "x\x1b[?5;7"},
      {"one number", "\x1b[?5R", false, std::nullopt, "\x1b[?5R"},
      {"four numbers", "\x1b[?1;2;3;4R", false, std::nullopt, "\x1b[?1;2;3;4R"},
      {"empty number", "\x1b[?;4R", false, std::nullopt, "\x1b[?;4R"},
      {"number too long", "\x1b[?1234567;1R", false, std::nullopt, "\x1b[?1234567;1R"},
      {"zero is no position", "\x1b[?0;3R", true, std::nullopt, ""},
      {"a later answer after a broken one", "\x1b[?5\x1b[?6;2R", true, CursorPosition{6, 2},
       "\x1b[?5"},
      {"both answers", "\x1b[?5;7R\x1b[?62;22c", true, CursorPosition{5, 7}, "", true},
      {"both answers among keys", "a\x1b[?5;7Rb\x1b[?1;2cc", true, CursorPosition{5, 7}, "abc",
       true},
      {"only the attributes", "x\x1b[?6c", false, std::nullopt, "x", true},
      {"attributes not complete", "\x1b[?62;2", false, std::nullopt, "\x1b[?62;2"},
      {"the style", "\x1bP1$r4 q\x1b\\", false, std::nullopt, "", false, 4},
      {"every answer among keys", "a\x1b[?5;7Rb\x1bP1$r2 q\x1b\\c\x1b[?1;2cd", true,
       CursorPosition{5, 7}, "abcd", true, 2},
      {"the style not understood", "\x1bP0$r\x1b\\x", false, std::nullopt, "x"},
      {"the flag swapped, as early versions of a terminal had it", "\x1bP0$r6 q\x1b\\", false,
       std::nullopt, "", false, 6},
      {"another setting's answer", "\x1bP1$r0m\x1b\\", false, std::nullopt, ""},
      {"the style not complete", "\x1bP1$r2 q", false, std::nullopt, "\x1bP1$r2 q"},
      {"Alt-P and a key", "\x1bPx", false, std::nullopt, "\x1bPx"},
  };
  for (const ReportCase& c : cases) {
    // All rows share the checks below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    const CursorReportSearch search = FindCursorReport(c.received);
    EXPECT_EQ(search.found, c.found);
    EXPECT_EQ(search.position, c.position);
    EXPECT_EQ(search.other_bytes, c.other_bytes);
    EXPECT_EQ(search.complete, c.complete);
    EXPECT_EQ(search.style, c.style);
  }
}

// Answering is the keyboard's end of a terminal that the test answers for.
struct Answering {
  testing_terminal::PseudoTerminal pty{25, 80};
  // Writing to the controller's end makes the bytes arrive as input on the device's end, where the
  // code under test reads. A failed ASSERT leaves only this function, not the calling test.
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(pty.controller(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
};

TEST(CursorReport, TheAnswerIsReadAndKeysTypedMeanwhileAreKeptInOrder) {
  Answering terminal;
  terminal.Type("1\x1b[?3;9R2\x1b[?62;1c3");
  // Starts with a key already in it, to show that new keys are appended and earlier ones are not
  // overwritten.
  std::string typed = "0";
  const auto start = std::chrono::steady_clock::now();
  const std::optional<CursorPosition> position =
      AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                        2000ms, typed)
          .position;
  // The bound is half the patience of 2000ms, so a wait that ran to its end would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms) << "the answers ended the wait";
  EXPECT_EQ(position, (CursorPosition{3, 9}));
  // Three questions go out in this order: cursor position in the private form, cursor style,
  // device attributes. The attributes come last so that their answer can mark the end of the
  // replies, even from a terminal that ignores the first two.
  EXPECT_EQ(terminal.pty.Sent(), "\x1b[?6n\x1bP$q q\x1b\\\x1b[c");
  // What came in the same read after the answer stays too.
  EXPECT_EQ(typed, "0123");
}

TEST(CursorReport, AnAnswerInPiecesIsPutTogether) {
  Answering terminal;
  std::thread answer([&] {
    // The first cut falls inside the row number, so 1 and 7 must join to 17; the second falls
    // inside the attributes answer.
    terminal.Type("\x1b[?1");
    std::this_thread::sleep_for(20ms);
    terminal.Type("7;2R\x1b[?1;");
    std::this_thread::sleep_for(20ms);
    terminal.Type("2c");
  });
  std::string typed;
  const std::optional<CursorPosition> position =
      AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                        1000ms, typed)
          .position;
  // The thread uses terminal by reference and must end before terminal is destroyed; destroying a
  // thread that was not joined would also end the program.
  answer.join();
  EXPECT_EQ(position, (CursorPosition{17, 2}));
  EXPECT_EQ(typed, "");
}

// Both answers are cut at one position, and the rest arrives after the patience. An answer that has
// begun is waited for. When the cut falls between the two, the second is not waited for and stays
// on the terminal for the keyboard, which drops it.
class CursorReportCut : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CursorReportCut, IsPutTogetherAfterThePatience) {
  constexpr std::string_view kCursorAnswer = "\x1b[?7;3R";
  constexpr std::string_view kAttributesAnswer = "\x1b[?62c";
  const std::string answers = std::string(kCursorAnswer) + std::string(kAttributesAnswer);
  const std::size_t cut = GetParam();
  Answering terminal;
  terminal.Type(answers.substr(0, cut));
  std::thread rest([&] {
    // Later than the patience of 100ms passed below, so the rest is read only if the wait is
    // extended.
    std::this_thread::sleep_for(150ms);
    terminal.Type(answers.substr(cut));
  });
  std::string typed;
  const std::optional<CursorPosition> position =
      AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                        100ms, typed)
          .position;
  // Must come before the look at what is pending: with the cut between the answers, the call
  // returns before the rest has been typed.
  rest.join();
  EXPECT_EQ(position, (CursorPosition{7, 3}));
  EXPECT_EQ(typed, "");
  // The cursor answer has 7 bytes, so at cut 7 nothing is half received and the 6 bytes of the
  // attributes answer stay unread.
  const bool between = cut == kCursorAnswer.size();
  EXPECT_EQ(testing_terminal::Pending(terminal.pty.device()),
            between ? kAttributesAnswer : std::string_view());
}

// The answers have 7 + 6 = 13 bytes and the range excludes its end, so cuts 1 to 12 leave neither
// piece empty. Cuts 1 and 8 test a lone escape byte as a beginning.
INSTANTIATE_TEST_SUITE_P(AtEveryByte, CursorReportCut, ::testing::Range<std::size_t>(1, 13));

// The three answers are cut at one position, and the rest arrives after the patience. When the cut
// falls inside an answer the rest is waited for; when it falls between two, the rest stays on the
// terminal for the keyboard.
class StartingCursorCut : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StartingCursorCut, IsPutTogetherWhereAnAnswerHasBegun) {
  constexpr std::string_view kCursorAnswer = "\x1b[?7;3R";
  constexpr std::string_view kStyleAnswer = "\x1bP1$r4 q\x1b\\";
  constexpr std::string_view kAttributesAnswer = "\x1b[?62c";
  const std::string answers =
      std::string(kCursorAnswer) + std::string(kStyleAnswer) + std::string(kAttributesAnswer);
  const std::size_t cut = GetParam();
  Answering terminal;
  terminal.Type(answers.substr(0, cut));
  std::thread rest([&] {
    std::this_thread::sleep_for(150ms);
    terminal.Type(answers.substr(cut));
  });
  std::string typed;
  const StartingCursor found = AskStartingCursor(
      {.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()}, 100ms, typed);
  rest.join();
  // With answers of 7, 10 and 6 bytes, the cuts between them are 7 and 17. At 7 the style is still
  // unread, so none is reported; at 17 it is known and only the attributes stay pending.
  const bool after_cursor = cut == kCursorAnswer.size();
  const bool after_style = cut == kCursorAnswer.size() + kStyleAnswer.size();
  EXPECT_EQ(found.position, (CursorPosition{7, 3}));
  EXPECT_EQ(found.style, after_cursor ? std::nullopt : std::optional<int>(4));
  EXPECT_EQ(typed, "");
  EXPECT_EQ(testing_terminal::Pending(terminal.pty.device()), after_cursor ? answers.substr(cut)
                                                              : after_style
                                                                  ? std::string(kAttributesAnswer)
                                                                  : std::string());
}

// Cuts run from 1 to 23. The last equals the full length, so everything arrives at once and the
// rest is empty.
INSTANTIATE_TEST_SUITE_P(AtEveryByte, StartingCursorCut, ::testing::Range<std::size_t>(1, 24));

// A beginning that nothing completes costs only the longer wait, and stays for the keyboard.
TEST(CursorReport, ABeginningLeftAloneIsKeptForTheKeyboard) {
  Answering terminal;
  terminal.Type("x\x1b[?5");
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                              100ms, typed)
                .position,
            std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(typed, "x\x1b[?5");
  // Well above the patience of 100ms, so giving up when the patience ends would fail here.
  EXPECT_GE(waited, 150ms) << "the rest of the answer was not waited for";
  EXPECT_LT(waited, 1000ms);
}

TEST(CursorReport, ASilentTerminalCostsOnlyThePatienceAndKeepsItsKeys) {
  Answering terminal;
  // It has the shape of a plain cursor report for row 5, column 7, which is why the question asks
  // for the private form with its question mark.
  terminal.Type("\x1b[5;7R");  // a modified F3, not an answer
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<CursorPosition> position =
      AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                        100ms, typed)
          .position;
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(position, std::nullopt);
  EXPECT_EQ(typed, "\x1b[5;7R");
  // Slightly under the patience, so that a timer ending a few milliseconds early does not fail the
  // test.
  EXPECT_GE(waited, 95ms);
  EXPECT_LT(waited, 600ms);
}

TEST(CursorReport, ATerminalThatKnowsOnlyTheOtherQuestionEndsTheWaitAtOnce) {
  Answering terminal;
  // The attributes answer alone ends the wait, though no position came; the key before it is still
  // kept.
  terminal.Type("q\x1b[?6c");
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(AskStartingCursor({.screen_fd = terminal.pty.device(), .key_fd = terminal.pty.device()},
                              2000ms, typed)
                .position,
            std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_EQ(typed, "q");
}

TEST(CursorReport, AKeyboardThatIsGoneEndsTheWaitAtOnce) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With no writer left, the read end reports end of file at once instead of blocking.
  close(ends[1]);
  // Takes the questions and discards them, so only the keyboard's end is missing.
  const int nowhere = open("/dev/null", O_WRONLY);
  std::string typed;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(AskStartingCursor({.screen_fd = nowhere, .key_fd = ends[0]}, 5000ms, typed).position,
            std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  close(ends[0]);
  close(nowhere);
}

}  // namespace
}  // namespace tevlan
