// SPDX-License-Identifier: MIT

// The real program's peak resident size does not grow with its input: a million short lines or one
// line of a hundred million characters, redirected or pasted on a terminal, cost within a megabyte
// of the typical run. And under an address-space limit of any size at which the program gets to run
// at all, it ends with an exit code, never by a signal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include <unistd.h>

#include "pty_terminal.hpp"
#include "subprocess.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::milliseconds;
using ::tevlan::testing::ProcessOptions;
using ::tevlan::testing::ProcessResult;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::RunProcessWith;

#ifdef TEVLAN_SANITIZED
// The sanitized program runs several times slower, so it gets fewer lines.
constexpr int kShortLines = 100'000;
constexpr std::size_t kLongLine = 10'000'000;
#else
constexpr int kShortLines = 1'000'000;
constexpr std::size_t kLongLine = 100'000'000;
#endif
constexpr long kAllowedGrowthKib = 1024;
constexpr int kRunLimitMs = 120'000;
constexpr milliseconds kPasteTime{120'000};

std::string TypicalAnswers() {
  std::string answers;
  for (const std::string& answer : testing::kTypicalAnswers)
    answers += answer + "\r";
  return answers;
}

// ShortLines gives refused answers at the first prompt, each asked for again, then the typical
// dialogue.
std::string ShortLines() {
  std::string input;
  input.reserve(2 * static_cast<std::size_t>(kShortLines) + 32);
  for (int i = 0; i < kShortLines; ++i)
    input += "x\r";
  return input + TypicalAnswers();
}

// LongLine gives a line far past the 255 characters the editor holds, whose rest is refused and
// which is then refused with "Overflow", followed by the typical dialogue.
std::string LongLine() {
  return std::string(kLongLine, '1') + "\r" + TypicalAnswers();
}

// The environment of the sanitized child hands freed memory back at once, so that what the
// sanitizer holds back does not count as the program's.
std::map<std::string, std::string> SanitizerEnvironment() {
#ifdef TEVLAN_SANITIZED
  return {{"ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};
#else
  return {};
#endif
}

// The peak report is where the launcher writes the peak resident size of the program it ran.
class PeakReport {
 public:
  PeakReport() : path_(std::filesystem::temp_directory_path() / "tevlan-peak-XXXXXX") {
    std::string name = path_.string();
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~PeakReport() { std::filesystem::remove(path_); }
  PeakReport(const PeakReport&) = delete;
  PeakReport& operator=(const PeakReport&) = delete;

  [[nodiscard]] std::map<std::string, std::string> Environment() const {
    std::map<std::string, std::string> environment = SanitizerEnvironment();
    environment["PEAK_RESIDENT_REPORT"] = path_.string();
    return environment;
  }
  // KiB gives 0 when the launcher wrote nothing.
  [[nodiscard]] long KiB() const {
    long kib = 0;
    std::ifstream(path_) >> kib;
    return kib;
  }

 private:
  std::filesystem::path path_;
};

long RedirectedPeak(const std::string& input, const char* what) {
  const PeakReport report;
  ProcessOptions options;
  options.environment = report.Environment();
  options.timeout_ms = kRunLimitMs;
  const ProcessResult result = RunProcessWith(PEAK_RESIDENT_LAUNCHER, options, input);
  EXPECT_FALSE(result.timed_out) << what;
  EXPECT_EQ(result.exit_code, 0) << what;
  EXPECT_TRUE(result.output.ends_with("U 1 = .8 \r\nU 2 = 1.4 \r\n")) << what;
  return report.KiB();
}

// The terminal's program takes its environment from this process.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::map<std::string, std::string> variables)
      : variables_(std::move(variables)) {
    for (const auto& [name, value] : variables_)
      setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (const auto& entry : variables_)
      unsetenv(entry.first.c_str());
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::map<std::string, std::string> variables_;
};

// TerminalPeak pastes the answers at the first prompt, then types a key for each of the two key
// waits once the run waits in it.
long TerminalPeak(const std::string& paste, const char* what) {
  const PeakReport report;
  {
    const ScopedEnvironment environment(report.Environment());
    PtyTerminal terminal(PEAK_RESIDENT_LAUNCHER);
    EXPECT_TRUE(terminal.WaitForText("uravn?")) << what;
    EXPECT_TRUE(terminal.Paste(paste, kPasteTime)) << what;
    for (const char* key : {"x", "y"}) {
      EXPECT_TRUE(
          terminal.WaitUntilQuiet({.quiet = ::tevlan::testing::kPtySettle, .timeout = kPasteTime}))
          << what;
      terminal.Type(key);
    }
    EXPECT_EQ(terminal.WaitForExit(kPasteTime), 0) << what;
    EXPECT_TRUE(terminal.ScreenContains("U 2 = 1.4")) << what;
  }
  return report.KiB();
}

struct Flood {
  const char* name;
  std::string (*input)();
  std::string description;
};

const Flood kFloods[] = {
    {"short_lines", ShortLines, std::to_string(kShortLines) + " short lines"},
    {"long_line", LongLine, "a line of " + std::to_string(kLongLine) + " characters"}};

struct Where {
  const char* name;
  long (*peak)(const std::string& input, const char* what);
};

void PrintTo(const Flood& flood, std::ostream* os) {
  *os << flood.name;
}
void PrintTo(const Where& where, std::ostream* os) {
  *os << where.name;
}

const Where kWheres[] = {{"redirected", RedirectedPeak}, {"on_a_terminal", TerminalPeak}};

class PeakMemory : public ::testing::TestWithParam<std::tuple<Where, Flood>> {};

TEST_P(PeakMemory, StaysWithinAMegabyteOfTheTypicalRun) {
  if (TEVLAN_UNDER_EMULATOR) {
    GTEST_SKIP() << "under the user-mode emulator the peak resident size is the emulator's";
  }
  const auto& [where, flood] = GetParam();
  const long typical = where.peak(TypicalAnswers(), "typical");
  const long flooded = where.peak(flood.input(), flood.name);
  std::printf("Peak resident size, %s: typical run %ld KiB, %s %ld KiB\n", where.name, typical,
              flood.description.c_str(), flooded);
  EXPECT_GT(typical, 0);
  EXPECT_LE(flooded, typical + kAllowedGrowthKib);
}

INSTANTIATE_TEST_SUITE_P(Floods, PeakMemory,
                         ::testing::Combine(::testing::ValuesIn(kWheres),
                                            ::testing::ValuesIn(kFloods)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tevlan
