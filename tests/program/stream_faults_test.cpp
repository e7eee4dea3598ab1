// SPDX-License-Identifier: MIT

// These tests run the real program, with no terminal, on standard streams that make it wait, fail,
// stop it short or are not there at all. Each run is compared byte for byte with the same input
// read from a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>

#include "long_dialogue.hpp"
#include "run_ending.hpp"
#include "subprocess.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::InputSource;
using ::tevlan::testing::MaskAddresses;
using ::tevlan::testing::OutputSink;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::ProcessResult;
using ::tevlan::testing::Refusals;
using ::tevlan::testing::RunProcessWith;
using ::tevlan::testing::TenEquations;

std::string TypicalAnswers() {
  std::string answers;
  for (const std::string& answer : testing::kTypicalAnswers)
    answers += answer + "\r";
  return answers;
}

// This is far more than a pipe holds, either way: 190 kB of answers and 300 kB of transcript.
const std::string kLongDialogue = Refusals() + TenEquations();

ProcessResult FromFile(const std::string& input) {
  ProcessOptions options;
  options.input_source = InputSource::kFile;
  return RunProcessWith(TEVLAN_BINARY, options, input);
}

void ExpectEndedWell(const ProcessResult& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 0);
}

struct StreamCase {
  const char* name;
  const std::string* input;
  ProcessOptions options;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

// The input writer of a non-blocking input writes after a delay, then in chunks of that many bytes
// at most (0 for as many as the pipe takes) with a pause between the writes.
struct InputWriter {
  int delay_ms = 0;
  std::size_t chunk = 0;
  int pause_ms = 0;
};

ProcessOptions NonBlockingInput(InputWriter writer) {
  ProcessOptions options;
  options.input_nonblocking = true;
  options.input_delay_ms = writer.delay_ms;
  options.input_chunk = writer.chunk;
  options.input_pause_ms = writer.pause_ms;
  return options;
}

ProcessOptions NonBlockingOutput(int delay_ms) {
  ProcessOptions options;
  options.output_nonblocking = true;
  options.output_delay_ms = delay_ms;
  return options;
}

ProcessOptions NonBlockingBoth() {
  ProcessOptions options = NonBlockingInput({.delay_ms = 200, .chunk = 4099, .pause_ms = 1});
  options.output_nonblocking = true;
  options.output_delay_ms = 300;
  return options;
}

ProcessOptions ClosedInput() {
  ProcessOptions options;
  options.input_source = InputSource::kClosed;
  return options;
}

const std::string kTypical = TypicalAnswers();
const std::string kNothing;

const StreamCase kStreamCases[] = {
    {"late_writer_to_a_nonblocking_input", &kTypical, NonBlockingInput({.delay_ms = 300})},
    {"late_writer_to_a_nonblocking_input_long", &kLongDialogue,
     NonBlockingInput({.delay_ms = 300})},
    // A byte at a time splits every line end, CR LF pairs included, from what follows.
    {"stuttering_writer_to_a_nonblocking_input", &kTypical,
     NonBlockingInput({.chunk = 1, .pause_ms = 2})},
    {"stuttering_writer_to_a_nonblocking_input_long", &kLongDialogue,
     NonBlockingInput({.chunk = 1000, .pause_ms = 1})},
    {"late_reader_of_a_nonblocking_output", &kLongDialogue, NonBlockingOutput(500)},
    {"both_nonblocking_both_late", &kLongDialogue, NonBlockingBoth()},
    // An empty input ends at the first prompt.
    {"closed_input", &kNothing, ClosedInput()},
};

class StreamRun : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamRun, IsTheRunOfTheSameInputFromAFile) {
  const StreamCase& c = GetParam();
  const ProcessResult expected = FromFile(*c.input);
  ExpectEndedWell(expected);
  ASSERT_EQ(expected.input_taken, c.input->size());

  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, c.options, *c.input);
  ExpectEndedWell(result);
  EXPECT_EQ(result.input_taken, c.input->size());
  EXPECT_EQ(result.output.size(), expected.output.size());
  EXPECT_TRUE(result.output == expected.output) << "the transcripts differ";
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamRun, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamRun, ClosedInputEndsAtTheFirstPrompt) {
  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, ClosedInput(), "");
  ExpectEndedWell(result);
  EXPECT_EQ(MaskAddresses(result.output),
            "uravn? \r\nInput past end of file in module TEVLAN   at address SSSS:OOOO\r\n");
}

// A closed standard output drops the output, and the run reads every answer as with a file.
TEST(StreamRun, ClosedOutputTakesTheWholeInput) {
  for (const std::string* input : {&kTypical, &kLongDialogue}) {
    ProcessOptions options;
    options.output = OutputSink::kClosed;
    const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, *input);
    ExpectEndedWell(result);
    EXPECT_EQ(result.input_taken, input->size());
  }
}

// No read can take bytes from a directory, so the device error comes at the first prompt.
TEST(StreamRun, ADirectoryAsInputIsTheDeviceError) {
  ProcessOptions options;
  options.input_source = InputSource::kDirectory;
  const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, "");
  ExpectEndedWell(result);
  EXPECT_EQ(MaskAddresses(result.output),
            "uravn? \r\nDevice I/O error in module TEVLAN   at address SSSS:OOOO\r\n");
}

// A file-size limit is one more failed write. The file holds the first bytes of the transcript up
// to the limit, and the run reads on to its usual end, where it reports the loss.
TEST(StreamRun, AFileSizeLimitKeepsTheFirstBytes) {
  const ProcessResult whole = FromFile(kLongDialogue);
  for (const rlim_t limit : {rlim_t{1}, rlim_t{1024}, rlim_t{65536}, rlim_t{100000}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    ProcessOptions options;
    options.output = OutputSink::kFile;
    options.file_size_limit = limit;
    const ProcessResult result = RunProcessWith(TEVLAN_BINARY, options, kLongDialogue);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0) << (result.signal == SIGXFSZ ? "SIGXFSZ" : "");
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_EQ(result.error, "tevlan: standard output: File too large\n");
    EXPECT_EQ(result.input_taken, kLongDialogue.size());
    ASSERT_EQ(result.output.size(), limit);
    EXPECT_TRUE(result.output == whole.output.substr(0, limit));
  }
}

}  // namespace
}  // namespace tevlan
