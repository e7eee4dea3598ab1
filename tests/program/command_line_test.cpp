// SPDX-License-Identifier: MIT

// These tests check the command line of the real program: the two options every command has, `--`,
// and the refusal of anything else, all before the run starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CommandResult;
using ::tevlan::testing::RunCommand;

// This whole run ends at its first answer, and shows what the program does without options.
const std::string kInput = "0\r\n";
// The answer shows after the prompt although no terminal echoes it here, so the program's own
// output has to contain it, with a carriage return and a line feed after it.
const std::string kTranscript = "uravn? 0\r\n";

// Every command gets the same input, even one that should never read it, so what is left of it
// afterwards tells whether the run began.
CommandResult RunTevlan(const std::vector<std::string>& arguments) {
  return RunCommand(TEVLAN_BINARY, arguments, kInput);
}

// The program runs with `--help` once, at the first call, and later calls return the same text.
// Comparing with it shows only that two outputs agree; the wording itself is checked in the
// CommandLineHelp test.
const std::string& Usage() {
  static const std::string usage = RunTevlan({"--help"}).output;
  return usage;
}

TEST(CommandLineHelp, SaysWhatTheProgramDoesAndHowItIsUsed) {
  const std::string& usage = Usage();
  EXPECT_TRUE(usage.starts_with("Usage: tevlan [--help | --version]\n")) << usage;
  // A part that begins with a line feed must stand at the start of a line, so "--trace FILE" in
  // the middle of a sentence would not satisfy it.
  for (const char* part :
       {"linear equations", "tevlan < answers > transcript", "--version", "NO87",
        "\n  --trace FILE, --trace=FILE\n", "\n  --picture FILE, --picture=FILE\n",
        "a FILE that cannot be opened", "FILE could not be written",
        "\n  0          after the normal end", "\n  2          a wrong command line",
        "\n  255        the environment itself failed, or standard output could not be\n",
        "man tevlan"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
}

// The expected standard output of a case. A refusal is kNothing, because its usage goes to
// standard error.
enum class Writes { kTranscript, kUsage, kVersion, kNothing };

// `name` becomes the end of a test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  Writes output;
  std::string error_line;  // before the usage on standard error; none when empty
};

// GoogleTest finds this by the argument's type and prints the short name for a failing case in
// place of the raw struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersOrRunsOrRefuses) {
  const CommandLineCase& c = GetParam();
  const CommandResult result = RunTevlan(c.arguments);
  // A run that timed out ends the test here, since its exit code and output would say nothing
  // about the command line.
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, c.exit_code);
  switch (c.output) {
    case Writes::kTranscript:
      EXPECT_EQ(result.output, kTranscript);
      // The run takes all three bytes of the input, the line feed after the carriage return
      // included.
      EXPECT_EQ(result.input_left, 0U);
      break;
    case Writes::kUsage:
      EXPECT_EQ(result.output, Usage());
      break;
    case Writes::kVersion:
      // The pieces join at compile time, so TEVLAN_VERSION must be defined as a string literal.
      EXPECT_EQ(result.output, "tevlan " TEVLAN_VERSION "\n");
      break;
    case Writes::kNothing:
      EXPECT_EQ(result.output, "");
      break;
  }
  if (c.output != Writes::kTranscript) {
    // All three bytes must still be there: reading even one before answering or refusing fails the
    // case.
    EXPECT_EQ(result.input_left, kInput.size()) << "an answer ends the process before the run";
  }
  if (c.error_line.empty()) {
    EXPECT_EQ(result.error, "");
  } else {
    // For `-h`, standard error is "tevlan: unknown option '-h'", a line feed, and then the same
    // text that `--help` writes to standard output.
    EXPECT_EQ(result.error, c.error_line + "\n" + Usage());
  }
}

// The cases with two options fix the order of work: `--version --help` prints the version, as the
// first option wins, but `--help -x` exits with 2, so the whole line is checked before any option
// is answered.
const CommandLineCase kCases[] = {
    {"no_argument_runs", {}, 0, Writes::kTranscript, ""},
    {"double_dash_alone_runs", {"--"}, 0, Writes::kTranscript, ""},
    {"help", {"--help"}, 0, Writes::kUsage, ""},
    {"version", {"--version"}, 0, Writes::kVersion, ""},
    {"the_first_option_answers", {"--version", "--help"}, 0, Writes::kVersion, ""},
    {"help_after_double_dash_is_an_operand",
     {"--", "--help"},
     2,
     Writes::kNothing,
     "tevlan: unexpected argument '--help'"},
    {"unknown_option", {"--bogus"}, 2, Writes::kNothing, "tevlan: unknown option '--bogus'"},
    {"short_option", {"-h"}, 2, Writes::kNothing, "tevlan: unknown option '-h'"},
    {"option_with_a_value",
     {"--help=all"},
     2,
     Writes::kNothing,
     "tevlan: unknown option '--help=all'"},
    {"a_wrong_argument_after_an_option_still_counts",
     {"--help", "-x"},
     2,
     Writes::kNothing,
     "tevlan: unknown option '-x'"},
    {"operand", {"answers.txt"}, 2, Writes::kNothing, "tevlan: unexpected argument 'answers.txt'"},
    {"lone_dash_is_an_operand", {"-"}, 2, Writes::kNothing, "tevlan: unexpected argument '-'"},
    {"empty_argument", {""}, 2, Writes::kNothing, "tevlan: unexpected argument ''"},
    {"trace", {"--trace", "/dev/null"}, 0, Writes::kTranscript, ""},
    {"trace_and_picture_joined",
     {"--picture=/dev/null", "--trace=/dev/null"},
     0,
     Writes::kTranscript,
     ""},
    {"help_with_a_trace", {"--trace", "/dev/null", "--help"}, 0, Writes::kUsage, ""},
    {"trace_without_a_file",
     {"--trace"},
     2,
     Writes::kNothing,
     "tevlan: missing file name after '--trace'"},
    {"picture_with_an_empty_joined_file",
     {"--picture="},
     2,
     Writes::kNothing,
     "tevlan: empty file name for '--picture'"},
    {"trace_with_an_empty_file",
     {"--trace", ""},
     2,
     Writes::kNothing,
     "tevlan: empty file name for '--trace'"},
    {"trace_repeated",
     {"--trace", "/dev/null", "--picture", "/dev/null", "--trace=/dev/null"},
     2,
     Writes::kNothing,
     "tevlan: repeated option '--trace'"},
    {"longer_name_than_trace",
     {"--traces"},
     2,
     Writes::kNothing,
     "tevlan: unknown option '--traces'"},
    {"trace_after_double_dash",
     {"--", "--trace", "/dev/null"},
     2,
     Writes::kNothing,
     "tevlan: unexpected argument '--trace'"},
};

// The function builds names such as Arguments/CommandLine.AnswersOrRunsOrRefuses/help, so one case
// can be picked with a filter; without it the cases would be numbered by position.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevlan
