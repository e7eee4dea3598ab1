// SPDX-License-Identifier: MIT

// These tests check the trace and the picture files of the real program. The run is the same to the
// byte with and without them, redirected and on a terminal; the trace is there while the run still
// waits; a file that cannot be opened ends the process before the run, and one that cannot be
// written is reported at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json_value.hpp"
#include "pty_terminal.hpp"
#include "subprocess.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::OutputSink;
using ::tevlan::testing::ParseJson;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::ProcessResult;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::RunProcessWith;

constexpr int kUsageExitCode = 2;
constexpr int kLostExitCode = 255;
constexpr const char* kKeyPrompt = "Hit any key to return to system";
// The key prompt throws away what is typed during its short pause, so a key meant to answer it
// comes well after.
constexpr std::chrono::milliseconds kKeyPromptPause{400};

// A scratch directory holds the files of one test, and is removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "tevlan-trace-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Records(const std::string& path) {
  std::vector<std::string> records;
  std::istringstream lines(Contents(path));
  for (std::string line; std::getline(lines, line);)
    records.push_back(ParseJson(line)["record"].String());
  return records;
}

ProcessResult RunTevlan(const std::string& input, std::vector<std::string> arguments = {},
                        ProcessOptions options = {}) {
  options.arguments = std::move(arguments);
  return RunProcessWith(TEVLAN_BINARY, options, input);
}

// The generated dialogues are of every kind, with refused answers among them: systems of random
// sizes with random answers, some zero (a zero pivot now and then), some too large, some cut short,
// and a few with a break.
std::vector<std::string> GeneratedDialogues() {
  std::mt19937 random(1979);
  std::uniform_int_distribution<int> size(0, 4);
  std::uniform_int_distribution<int> pick(0, 19);
  std::vector<std::string> dialogues;
  for (int d = 0; d < 24; ++d) {
    const int n = size(random);
    std::string input = std::to_string(n) + "\r";
    const int answers = n * (n + 1);
    const int cut = pick(random) < 3 ? answers / 2 : answers;
    for (int a = 0; a < cut; ++a) {
      const int choice = pick(random);
      if (choice == 0) input += "x\r";                 // refused, asked again
      if (choice == 1) input += "1E39\r";              // refused as too large
      if (choice == 2 && d % 6 == 0) input += "\x03";  // a break
      input += choice < 4 ? "0\r" : std::to_string(static_cast<int>(random() % 19) - 9) + ".5\r";
    }
    dialogues.push_back(input);
  }
  return dialogues;
}

TEST(TraceFileRun, TheRedirectedRunIsTheSameWithAndWithoutTheFiles) {
  const ScratchDirectory scratch;
  const std::string trace = scratch.File("trace.jsonl");
  const std::string picture = scratch.File("picture.svg");
  for (const std::string& input : GeneratedDialogues()) {
    const ProcessResult plain = RunTevlan(input);
    const ProcessResult traced = RunTevlan(input, {"--trace", trace, "--picture=" + picture});
    ASSERT_FALSE(traced.timed_out);
    EXPECT_EQ(traced.output, plain.output) << input;
    EXPECT_EQ(traced.error, plain.error) << input;
    EXPECT_EQ(traced.exit_code, plain.exit_code) << input;
    EXPECT_EQ(traced.input_taken, plain.input_taken) << input;
    const std::vector<std::string> records = Records(trace);
    ASSERT_FALSE(records.empty()) << input;
    EXPECT_EQ(records.front(), "start");
    EXPECT_EQ(records.back(), "end") << input;
    EXPECT_FALSE(Contents(picture).empty()) << input;
  }
}

// The start record names the arithmetic that the configure chose for this target, and NO87
// chooses the software one in any build.
TEST(TraceFileRun, TheStartRecordNamesTheArithmeticTheConfigureChose) {
  const ScratchDirectory scratch;
  const std::string trace = scratch.File("trace.jsonl");
  const struct {
    std::map<std::string, std::string> environment;
    std::string arithmetic;
  } cases[] = {
      {{}, TEVLAN_ARITHMETIC},
      {{{"NO87", "on"}}, "software"},
  };
  for (const auto& c : cases) {
    ProcessOptions options;
    options.environment = c.environment;
    const ProcessResult run = RunTevlan("1\r2\r4\r", {"--trace", trace}, options);
    ASSERT_FALSE(run.timed_out);
    std::istringstream lines(Contents(trace));
    std::string first;
    ASSERT_TRUE(std::getline(lines, first));
    EXPECT_EQ(ParseJson(first)["arithmetic"].String(), c.arithmetic) << first;
  }
}

// When a dialogue is typed at the terminal step by step, the same bytes reach the terminal and the
// same screen is left, with the trace as without it.
struct TerminalDialogue {
  const char* name;
  std::vector<std::string> keys;  // each typed once the program has gone quiet
};

void PrintTo(const TerminalDialogue& c, std::ostream* os) {
  *os << c.name;
}

class TraceFileTerminalRun : public ::testing::TestWithParam<TerminalDialogue> {};

struct TerminalOutcome {
  std::string written;
  std::vector<std::string> rows;
  std::optional<int> exit_code;
};

PtyOptions WithArguments(std::vector<std::string> arguments) {
  PtyOptions options;
  options.arguments = std::move(arguments);
  return options;
}

TerminalOutcome RunOnTerminal(const std::vector<std::string>& keys, PtyOptions options) {
  PtyTerminal terminal(TEVLAN_BINARY, std::move(options));
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }));
  for (const std::string& key : keys) {
    EXPECT_TRUE(terminal.WaitUntilQuiet());
    if (terminal.ScreenContains(kKeyPrompt)) std::this_thread::sleep_for(kKeyPromptPause);
    terminal.Type(key);
  }
  TerminalOutcome outcome;
  outcome.exit_code = terminal.WaitForExit();
  outcome.written = terminal.written();
  outcome.rows = terminal.Rows();
  return outcome;
}

TEST_P(TraceFileTerminalRun, DrawsTheSameBytes) {
  const ScratchDirectory scratch;
  const std::string trace = scratch.File("trace.jsonl");
  const TerminalOutcome plain = RunOnTerminal(GetParam().keys, WithArguments({}));
  const TerminalOutcome traced =
      RunOnTerminal(GetParam().keys, WithArguments({"--trace=" + trace}));
  EXPECT_EQ(traced.exit_code, plain.exit_code);
  EXPECT_EQ(traced.exit_code, 0);
  EXPECT_EQ(traced.rows, plain.rows);
  EXPECT_EQ(traced.written, plain.written);
  EXPECT_EQ(Records(trace).back(), "end");
}

std::vector<std::string> Typed(const std::vector<std::string>& answers) {
  std::vector<std::string> keys;
  keys.reserve(answers.size());
  for (const std::string& answer : answers)
    keys.push_back(answer + "\r");
  return keys;
}

const TerminalDialogue kTerminalDialogues[] = {
    {"typical",
     [] {
       auto keys = Typed(testing::kTypicalAnswers);
       keys.insert(keys.end(), {"x", " "});  // the key waits after the two steps
       return keys;
     }()},
    {"zero_pivot",
     [] {
       auto keys = Typed({"2", "0", "1", "1", "1", "1", "2"});
       keys.emplace_back("k");  // the key prompt after the report
       return keys;
     }()},
    {"break", {"2\r", "1.5\r", "\x03", "k"}},
};

INSTANTIATE_TEST_SUITE_P(Dialogues, TraceFileTerminalRun, ::testing::ValuesIn(kTerminalDialogues),
                         [](const auto& info) { return std::string(info.param.name); });

// The trace is complete before the report waits for its key, so that a user who looks at it then
// sees how the run ended.
TEST(TraceFileRun, IsCompleteWhileTheErrorReportWaitsForAKey) {
  const ScratchDirectory scratch;
  const std::string trace = scratch.File("trace.jsonl");
  PtyTerminal terminal(TEVLAN_BINARY, WithArguments({"--trace", trace}));
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }));
  terminal.Type("1\r0\r1\r");
  ASSERT_TRUE(terminal.WaitForText(kKeyPrompt));
  ASSERT_TRUE(terminal.WaitUntilQuiet());
  EXPECT_TRUE(terminal.Running());
  std::this_thread::sleep_for(kKeyPromptPause);
  EXPECT_EQ(Records(trace), (std::vector<std::string>{"start", "input", "input", "input", "store",
                                                      "fault", "solution", "end"}));
  terminal.Type("k");
  EXPECT_EQ(terminal.WaitForExit(), 0);
}

// A file that cannot be opened ends the process before anything is read or written.
TEST(TraceFileRun, AFileThatCannotBeOpenedEndsTheProcessBeforeTheRun) {
  const ScratchDirectory scratch;
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {scratch.path(), "Is a directory"},
      {scratch.File("missing/trace.jsonl"), "No such file or directory"},
  };
  const std::string input = "2\r2\r1\r3\r1\r3\r5\r";
  for (const auto& c : cases) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--trace", c.file},
          std::vector<std::string>{"--picture=" + c.file},
          std::vector<std::string>{"--trace", scratch.File("fine.jsonl"), "--picture", c.file}}) {
      const ProcessResult result = RunTevlan(input, arguments);
      EXPECT_EQ(result.exit_code, kUsageExitCode) << arguments[0];
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error, "tevlan: " + c.file + ": " + c.reason + "\n");
    }
  }
}

// When the trace cannot be written, the dialogue goes on to its end as without the trace, and then
// the loss is reported, after a loss of standard output.
TEST(TraceFileRun, AFileThatCannotBeWrittenIsReportedAtTheEnd) {
  const std::string input = "2\r2\r1\r3\r1\r3\r5\r";
  const ProcessResult plain = RunTevlan(input);
  ASSERT_EQ(plain.output, testing::kTypicalTranscript);

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--trace", "/dev/full"},
        std::vector<std::string>{"--picture", "/dev/full"}}) {
    const ProcessResult traced = RunTevlan(input, arguments);
    EXPECT_EQ(traced.exit_code, kLostExitCode) << arguments[0];
    EXPECT_EQ(traced.output, plain.output);
    EXPECT_EQ(traced.error, "tevlan: /dev/full: No space left on device\n");
  }

  ProcessOptions to_full_device;
  to_full_device.output = OutputSink::kFullDevice;
  const ProcessResult both = RunTevlan(input, {"--trace=/dev/full"}, to_full_device);
  EXPECT_EQ(both.exit_code, kLostExitCode);
  EXPECT_EQ(both.error,
            "tevlan: standard output: No space left on device\n"
            "tevlan: /dev/full: No space left on device\n");
}

}  // namespace
}  // namespace tevlan
