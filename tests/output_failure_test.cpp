// Standard output that cannot be written: a full device, no descriptor at all, a reader that
// goes away. Writes are not checked, so the run goes on reading its input to the usual end and
// exits with the usual code; a vanished reader must not kill it.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <tuple>

#include "long_dialogue.hpp"
#include "subprocess.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::OutputSink;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::Refusals;
using ::tevlan::testing::RunProcessWith;
using ::tevlan::testing::TenEquations;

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
};

const Sink kSinks[] = {
    {"captured", OutputSink::kCaptured},
    {"full_device", OutputSink::kFullDevice},
    {"closed", OutputSink::kClosed},
    {"early_reader", OutputSink::kEarlyReader},
};

class FailingOutput : public ::testing::TestWithParam<std::tuple<Sink, Dialogue>> {};

TEST_P(FailingOutput, RunReadsAllItsInputAndExitsWithZero) {
  const auto& [sink, dialogue] = GetParam();
  ProcessOptions options;
  options.output = sink.sink;
  options.early_reader_keeps = 7;
  const auto result = RunProcessWith(TEVLAN_BINARY, dialogue.input, options);
  ASSERT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0) << (result.signal == SIGPIPE ? "SIGPIPE" : "");
  EXPECT_EQ(result.exit_code, 0);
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

}  // namespace
}  // namespace tevlan
