// SPDX-License-Identifier: MIT

// These tests run the real program with standard input and output redirected and no terminal at
// all, and check the whole dialogue as bytes, exactly, with its exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "run_ending.hpp"
#include "subprocess.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::InputSource;
using ::tevlan::testing::LastAddress;
using ::tevlan::testing::MaskAddresses;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::RunProcess;
using ::tevlan::testing::RunProcessWith;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines)
    text += std::string(line) + "\r\n";
  return text;
}

const std::string kTypicalEntry = Lines({"uravn? 2", "a( 1 , 1 )? 2", "a( 1 , 2 )? 1", "b? 3",
                                         "a( 2 , 1 )? 1", "a( 2 , 2 )? 3", "b? 5"});
const std::string kTypicalSteps =
    Lines({" 1  .5  1.5 ", "", " 0  2.5  3.5 ", "", " 1  .5  1.5 ", "", " 0  1  1.4 ", ""});
const std::string kTypicalResult =
    Lines({" 1  0  .8 ", "", " 0  1  1.4 ", "", "U 1 = .8 ", "U 2 = 1.4 "});

std::string Report(const char* message) {
  return std::string("\r\n") + message + " in module TEVLAN   at address SSSS:OOOO\r\n";
}

struct Transcript {
  const char* name;
  std::string input;
  std::string output;
  std::map<std::string, std::string> environment = {};
};

void PrintTo(const Transcript& transcript, std::ostream* os) {
  *os << transcript.name;
}

class RedirectedRun : public ::testing::TestWithParam<Transcript> {};

TEST_P(RedirectedRun, WritesExactlyTheTranscript) {
  const Transcript& t = GetParam();
  const auto result = RunProcess(TEVLAN_BINARY, t.input, t.environment);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(MaskAddresses(result.output), t.output);
}

std::string Zeros(std::size_t n) {
  return std::string(n, '0');
}

const Transcript kTranscripts[] = {
    {"typical_run", "2\r\n2\r\n1\r\n3\r\n1\r\n3\r\n5\r\n",
     kTypicalEntry + kTypicalSteps + kTypicalResult},
    {"line_feeds_alone_end_lines", "2\n2\n1\n3\n1\n3\n5\n",
     kTypicalEntry + kTypicalSteps + kTypicalResult},
    {"n_zero", "0\r\n", Lines({"uravn? 0"})},
    {"n_negative", "-1\r\n", Lines({"uravn? -1"})},
    {"empty_answer_is_zero", "\r\n", Lines({"uravn? "})},
    {"n_one", "1\r\n2\r\n4\r\n",
     Lines({"uravn? 1", "a( 1 , 1 )? 2", "b? 4", " 1  2 ", "", " 1  2 ", "", "U 1 = 2 "})},
    {"n_not_whole", "2.5\r\n2\r\n1\r\n3\r\n1\r\n3\r\n5\r\n",
     Lines({"uravn? 2.5", "a( 1 , 1 )? 2", "a( 1 , 2 )? 1", "b? 3", "a( 2 , 1 )? 1",
            "a( 2 , 2 )? 3", "b? 5"}) +
         kTypicalSteps + kTypicalResult},
    {"zero_first_pivot", "2\r\n0\r\n1\r\n1\r\n1\r\n1\r\n2\r\n",
     Lines({"uravn? 2", "a( 1 , 1 )? 0", "a( 1 , 2 )? 1", "b? 1", "a( 2 , 1 )? 1", "a( 2 , 2 )? 1",
            "b? 2"}) +
         Report("Overflow")},
    {"singular_system", "2\r\n1\r\n1\r\n1\r\n2\r\n2\r\n2\r\n",
     Lines({"uravn? 2", "a( 1 , 1 )? 1", "a( 1 , 2 )? 1", "b? 1", "a( 2 , 1 )? 2", "a( 2 , 2 )? 2",
            "b? 2", " 1  1  1 ", "", " 0  0  0 ", ""}) +
         Report("Overflow")},
    {"overflow_in_reduction", "1\r\n1E-30\r\n1E30\r\n",
     Lines({"uravn? 1", "a( 1 , 1 )? 1E-30", "b? 1E30"}) + Report("Overflow")},
    {"refused_text", "abc\r\n0\r\n", Lines({"uravn? abc", "", "Redo from start", "uravn? 0"})},
    {"refused_two_values", "5,6\r\n0\r\n",
     Lines({"uravn? 5,6", "", "Redo from start", "uravn? 0"})},
    {"refused_trailing_comma", "5,\r\n0\r\n",
     Lines({"uravn? 5,", "", "Redo from start", "uravn? 0"})},
    {"refused_overflow", "1E39\r\n0\r\n",
     Lines({"uravn? 1E39", "", "Overflow", "Redo from start", "uravn? 0"})},
    {"refused_type_mismatch", "1.5%\r\n0\r\n",
     Lines({"uravn? 1.5%", "", "Type mismatch", "Redo from start", "uravn? 0"})},
    {"refused_coefficient_asks_with_question_mark_alone", "1\r\nx\r\n2\r\n4\r\n",
     Lines({"uravn? 1", "a( 1 , 1 )? x", "", "Redo from start", "? 2", "b? 4", " 1  2 ", "",
            " 1  2 ", "", "U 1 = 2 "})},
    {"editing_codes_act_on_the_text", "9\b0\r\n", Lines({"uravn? 0"})},
    {"escape_erases_the_line",
     "123\x1b"
     "0\r\n",
     Lines({"uravn? 0"})},
    {"insert_mode_and_cursor_moves", "0\x1d\x12-\r\n", Lines({"uravn? -0"})},
    {"character_256_rings_the_bell", Zeros(256) + "\r\n", "uravn? \x07" + Zeros(240) + "\r\n"},
    {"input_ends_mid_line", "12", "uravn? " + Report("Input past end of file")},
    {"input_ends_before_any_line", "", "uravn? " + Report("Input past end of file")},
    {"break_in_an_answer",
     "12\x03"
     "5\r\n",
     "uravn? 12*Break*"},
    {"no87_text_comes_first", "0\r\n", "x\r\n" + Lines({"uravn? 0"}), {{"NO87", "x"}}},
    {"no87_blanks_write_nothing", "0\r\n", Lines({"uravn? 0"}), {{"NO87", "   "}}},
};

INSTANTIATE_TEST_SUITE_P(Transcripts, RedirectedRun, ::testing::ValuesIn(kTranscripts),
                         [](const auto& info) { return std::string(info.param.name); });

// With NO87 the run computes in software. After its line, every byte, the addresses of the error
// reports included, and the exit code are those of the run on the hardware.
TEST(RedirectedRunNo87, TheSoftwareArithmeticChangesNothingButTheFirstLine) {
  for (const Transcript& t : kTranscripts) {
    if (!t.environment.empty()) continue;
    SCOPED_TRACE(t.name);
    const auto hardware = RunProcess(TEVLAN_BINARY, t.input);
    const auto software = RunProcess(TEVLAN_BINARY, t.input, {{"NO87", "software"}});
    ASSERT_FALSE(software.timed_out);
    EXPECT_EQ(software.output, "software\r\n" + hardware.output);
    EXPECT_EQ(software.exit_code, hardware.exit_code);
  }
}

TEST(RedirectedRunFailures, EachFailingStatementHasItsOwnAddress) {
  const char* const inputs[] = {
      "2\r\n0\r\n1\r\n1\r\n1\r\n1\r\n2\r\n",  // the pivot row's first division
      "1\r\n1E-30\r\n1E30\r\n",               // the right-hand side's division
      "12",                                   // the first input statement
      "1\r\n1\r\n",                           // the right-hand side's input statement
  };
  std::set<std::string> addresses;
  for (const char* input : inputs) {
    const auto result = RunProcess(TEVLAN_BINARY, input);
    const std::string address = LastAddress(result.output);
    ASSERT_FALSE(address.empty()) << result.output;
    addresses.insert(address);
    // The same run gives the same address again.
    EXPECT_EQ(RunProcess(TEVLAN_BINARY, input).output, result.output);
  }
  EXPECT_EQ(addresses.size(), std::size(inputs));
}

TEST(RedirectedRunFailures, SubscriptBeyondTenIsRaisedWhereTheAnswerIsStored) {
  std::string input = "11\r\n";
  for (int i = 0; i < 11; ++i)
    input += "1\r\n";
  std::string expected = "uravn? 11\r\n";
  for (int column = 1; column <= 10; ++column) {
    expected += "a( 1 , " + std::to_string(column) + " )? 1\r\n";
  }
  expected += "a( 1 , 11 )? 1\r\n" + Report("Subscript out of range");
  const auto result = RunProcess(TEVLAN_BINARY, input);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(MaskAddresses(result.output), expected);
}

// Lines longer than a read of the input, with a carriage return as the last byte of a read and
// its line feed the first of the next, a line that starts a read and one that fills a read
// exactly and ends where its last group of 16 ends. Each line is refused; its copy shows the
// bells of the groups refused: 15 groups fit, each later group of 16 rings, and what is left
// after the last full group fits again. From a file every read takes 64 KiB; through a pipe
// written in odd pieces the reads fall elsewhere, and the transcript is the same.
TEST(RedirectedRunReads, LongLinesAcrossTheReadsOfTheInput) {
  constexpr std::size_t kRead = 65536;
  const std::size_t lengths[] = {kRead - 1, kRead - 2, kRead};
  const std::string ends[] = {"\r\n", "\r", "\r"};
  std::string input;
  std::string expected;
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    input += std::string(lengths[i], 'x') + ends[i];
    const std::size_t refused = lengths[i] / 16 - 15;
    expected += "uravn? " + std::string(refused, '\a') + std::string(240 + lengths[i] % 16, 'x') +
                "\r\n\r\nRedo from start\r\n";
  }
  input += "0\r\n";
  expected += "uravn? 0\r\n";
  ASSERT_EQ(input.find('\n'), kRead) << "a line feed starts the second read";
  ASSERT_EQ(input[2 * kRead - 1], '\r') << "a carriage return ends the second read";
  ASSERT_EQ(input[3 * kRead], '\r') << "a line fills the third read";

  for (const InputSource source : {InputSource::kFile, InputSource::kPipe}) {
    SCOPED_TRACE(source == InputSource::kFile ? "file" : "pipe");
    ProcessOptions options;
    options.input_source = source;
    options.input_chunk = source == InputSource::kPipe ? 4093 : 0;
    const auto result = RunProcessWith(TEVLAN_BINARY, options, input);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output == expected) << "the transcript differs";
  }
}

// The manual page's example of an error report is one the program gives, address included.
TEST(ManualPage, TheErrorReportExampleIsTheReportOfAZeroPivot) {
  std::ifstream page(TEVLAN_MANUAL_PAGE);
  ASSERT_TRUE(page) << TEVLAN_MANUAL_PAGE;
  std::stringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  const std::string lead =
      "A run-time error ends the run with a report such as this one, which "
      "a zero pivot gives:\n.PP\n.RS\n.B \"";
  const std::size_t start = manual.find(lead);
  ASSERT_NE(start, std::string::npos) << "the example has moved";
  const std::size_t first = start + lead.size();
  const std::string example = manual.substr(first, manual.find('"', first) - first);
  ASSERT_FALSE(LastAddress(example + "\r\n").empty()) << example;

  // With N = 1 and a zero coefficient the pivot is 0, and the first division is 0 / 0.
  const auto result = RunProcess(TEVLAN_BINARY, "1\r\n0\r\n0\r\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "uravn? 1\r\na( 1 , 1 )? 0\r\nb? 0\r\n\r\n" + example + "\r\n");
}

}  // namespace
}  // namespace tevlan
