// SPDX-License-Identifier: MIT

// These tests give the program standard output that cannot be written: a full device, a size limit,
// a descriptor that takes no writes, a reader that goes away or was never there. The run goes on as
// with a working output, reading its input to the usual end, and only then reports the loss with
// one line on standard error and exit code 255, whatever the run would have ended with. Nothing is
// said for a reader that stopped on purpose. A closed standard output is no loss, and a vanished
// reader or a size limit must not kill the run.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "long_dialogue.hpp"
#include "subprocess.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::OutputSink;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::ProcessResult;
using ::tevlan::testing::Refusals;
using ::tevlan::testing::RunProcessWith;
using ::tevlan::testing::TenEquations;

constexpr int kLostExitCode = 255;
const std::string kNoSpace = "tevlan: standard output: No space left on device\n";
const std::string kTooLarge = "tevlan: standard output: File too large\n";
const std::string kNotWritable = "tevlan: standard output: Bad file descriptor\n";

void ExpectNotKilled(const ProcessResult& result) {
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0) << (result.signal == SIGPIPE   ? "SIGPIPE"
                                  : result.signal == SIGXFSZ ? "SIGXFSZ"
                                                             : "");
}

// --- Every way a run ends, on every kind of output ----------------------------------------------

// The refusals come first, so a run whose input is all taken has read on long after its first
// failed write.
struct Dialogue {
  const char* name;
  std::string input;
  std::string captured_ending;  // how the output ends when it can be written
};

const Dialogue kDialogues[] = {
    {"results", Refusals() + TenEquations(), "U 10 = .7894738 \r\n"},
    {"error_report", Refusals() + "2\r0\r1\r1\r1\r1\r2\r",
     "Overflow in module TEVLAN   at address "},
    {"break", Refusals() + "12\x03", "uravn? 12*Break*"},
    {"input_past_end", Refusals() + "12", "Input past end of file in module TEVLAN   at address "},
};

struct Sink {
  const char* name;
  OutputSink sink;
  int exit_code;
  std::string error;  // the whole of standard error
};

const Sink kSinks[] = {
    {"captured", OutputSink::kCaptured, 0, ""},
    {"full_device", OutputSink::kFullDevice, kLostExitCode, kNoSpace},
    {"not_writable", OutputSink::kReadOnly, kLostExitCode, kNotWritable},
    // The closed output is reopened on the null device, which takes everything.
    {"closed", OutputSink::kClosed, 0, ""},
    {"early_reader", OutputSink::kEarlyReader, kLostExitCode, ""},
};

void PrintTo(const Dialogue& dialogue, std::ostream* os) {
  *os << dialogue.name;
}

void PrintTo(const Sink& sink, std::ostream* os) {
  *os << sink.name;
}

class FailingOutput : public ::testing::TestWithParam<std::tuple<Sink, Dialogue>> {};

TEST_P(FailingOutput, RunReadsAllItsInputAndThenReportsTheLoss) {
  const auto& [sink, dialogue] = GetParam();
  ProcessOptions options;
  options.output = sink.sink;
  options.early_reader_keeps = 7;
  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, dialogue.input);
  ExpectNotKilled(result);
  EXPECT_EQ(result.exit_code, sink.exit_code);
  EXPECT_EQ(result.error, sink.error);
  EXPECT_EQ(result.input_taken, dialogue.input.size());
  if (sink.sink == OutputSink::kCaptured) {
    // The same dialogue with a working output shows that it ends the way it is named.
    const std::size_t at = result.output.rfind(dialogue.captured_ending);
    ASSERT_NE(at, std::string::npos) << result.output.substr(result.output.size() - 200);
    EXPECT_GE(at + dialogue.captured_ending.size() + 11, result.output.size());
  }
  if (sink.sink == OutputSink::kEarlyReader) {
    EXPECT_EQ(result.output.substr(0, 7), "uravn? ");
  }
}

INSTANTIATE_TEST_SUITE_P(SinksAndEndings, FailingOutput,
                         ::testing::Combine(::testing::ValuesIn(kSinks),
                                            ::testing::ValuesIn(kDialogues)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// --- The command line's answers and the other ways of losing output --------------------------

const std::string kTenEquations = TenEquations();
// This is far more than a pipe holds: 190 kB of answers and 300 kB of transcript.
const std::string kLongDialogue = Refusals() + TenEquations();

struct LossCase {
  const char* name;
  std::vector<std::string> arguments;
  const std::string* input;
  ProcessOptions options;
  int exit_code;
  std::string error_begins;  // standard error begins with this; when empty, there is none
};

void PrintTo(const LossCase& c, std::ostream* os) {
  *os << c.name;
}

ProcessOptions To(OutputSink sink) {
  ProcessOptions options;
  options.output = sink;
  return options;
}

ProcessOptions LimitedFile(rlim_t limit) {
  ProcessOptions options = To(OutputSink::kFile);
  options.file_size_limit = limit;
  return options;
}

// NearlyFullPipe gives a non-blocking pipe that another writer has filled to within a few hundred
// bytes, and whose reader drains it only later.
ProcessOptions NearlyFullPipe() {
  ProcessOptions options;
  options.output_nonblocking = true;
  options.output_prefill = 65000;
  options.output_delay_ms = 300;
  return options;
}

ProcessOptions ErrorOnFullDeviceToo() {
  ProcessOptions options = To(OutputSink::kFullDevice);
  options.error_to_full_device = true;
  return options;
}

const LossCase kLossCases[] = {
    {"help_on_a_full_device",
     {"--help"},
     &kTenEquations,
     To(OutputSink::kFullDevice),
     kLostExitCode,
     kNoSpace},
    {"version_on_a_full_device",
     {"--version"},
     &kTenEquations,
     To(OutputSink::kFullDevice),
     kLostExitCode,
     kNoSpace},
    // Nothing is written to standard output, so nothing is lost.
    {"wrong_argument_on_a_full_device",
     {"-x"},
     &kTenEquations,
     To(OutputSink::kFullDevice),
     2,
     "tevlan: unknown option '-x'\nUsage: tevlan"},
    {"help_past_a_file_size_limit",
     {"--help"},
     &kTenEquations,
     LimitedFile(100),
     kLostExitCode,
     kTooLarge},
    {"run_past_a_file_size_limit",
     {},
     &kLongDialogue,
     LimitedFile(100000),
     kLostExitCode,
     kTooLarge},
    {"help_to_a_reader_gone",
     {"--help"},
     &kTenEquations,
     To(OutputSink::kNoReader),
     kLostExitCode,
     ""},
    {"run_to_a_reader_gone", {}, &kTenEquations, To(OutputSink::kNoReader), kLostExitCode, ""},
    {"help_to_a_closed_output", {"--help"}, &kTenEquations, To(OutputSink::kClosed), 0, ""},
    {"help_to_a_nearly_full_nonblocking_pipe", {"--help"}, &kTenEquations, NearlyFullPipe(), 0, ""},
    {"run_to_a_nearly_full_nonblocking_pipe", {}, &kTenEquations, NearlyFullPipe(), 0, ""},
    // Standard error has nowhere to report its own failure, and the run ends all the same.
    {"help_and_its_report_on_full_devices",
     {"--help"},
     &kTenEquations,
     ErrorOnFullDeviceToo(),
     kLostExitCode,
     ""},
    {"run_and_its_report_on_full_devices",
     {},
     &kLongDialogue,
     ErrorOnFullDeviceToo(),
     kLostExitCode,
     ""},
};

class LostOutput : public ::testing::TestWithParam<LossCase> {};

TEST_P(LostOutput, EndsWithItsExitCodeAndReportsTheFirstFailure) {
  const LossCase& c = GetParam();
  ProcessOptions options = c.options;
  options.arguments = c.arguments;
  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, *c.input);
  ExpectNotKilled(result);
  EXPECT_EQ(result.exit_code, c.exit_code);
  if (c.error_begins.empty()) {
    EXPECT_EQ(result.error, "");
  } else if (c.error_begins.ends_with('\n')) {
    EXPECT_EQ(result.error, c.error_begins) << "one line alone";
  } else {
    EXPECT_TRUE(result.error.starts_with(c.error_begins)) << result.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, LostOutput, ::testing::ValuesIn(kLossCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Once its reader drains it, a pipe that was nearly full takes all of the answer, after what the
// other writer had left there.
TEST(LostOutput, ANearlyFullNonBlockingPipeReceivesAllOfTheHelp) {
  ProcessOptions plain_options;
  plain_options.arguments = {"--help"};
  const ProcessResult plain = RunProcessWith(TEVLAN_BINARY, plain_options, "");
  ASSERT_EQ(plain.exit_code, 0);
  ASSERT_TRUE(plain.output.starts_with("Usage: tevlan")) << plain.output;
  ProcessOptions options = NearlyFullPipe();
  options.arguments = plain_options.arguments;
  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, "");
  ExpectNotKilled(result);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output.size(), options.output_prefill + plain.output.size());
  EXPECT_TRUE(result.output.substr(options.output_prefill) == plain.output);
}

}  // namespace
}  // namespace tevlan
