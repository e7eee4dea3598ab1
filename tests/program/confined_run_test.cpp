// SPDX-License-Identifier: MIT

// These tests look at the real program from outside while it waits for its first answer: by
// then it must have confined itself (no new privileges, its system calls filtered) in every
// kind of run, and a signal must still end it as before, the terminal given back.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/confinement.hpp"
#include "pty_terminal.hpp"

namespace tevlan {
namespace {

using testing::Placement;
using testing::PtyOptions;
using testing::PtyTerminal;

// WhyUnconfined says why a run here cannot be confined at all, or nothing where it can.
std::optional<std::string> WhyUnconfined() {
#if defined(TEVLAN_SANITIZED)
  return "the sanitizer build runs unconfined";
#else
  if (TEVLAN_UNDER_EMULATOR) return "under the user-mode emulator a run is not confined";
  const pid_t child = fork();
  if (child == 0) {
    const Confinement confinement = ConfineRun();
    _exit(confinement.no_new_privileges && confinement.calls_filtered ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return "this kernel does not filter a process's system calls";
#endif
}

// The value of `key` in the process's status, as the kernel shows it, or "" where there is none.
std::string StatusField(pid_t pid, std::string_view key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.starts_with(prefix)) {
      const std::size_t value = line.find_first_not_of(" \t", prefix.size());
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

struct RunKind {
  std::string_view name;
  PtyOptions options;
};

const std::string kTraceName = ::testing::TempDir() + "confined-run-trace.jsonl";
const std::string kPictureName = ::testing::TempDir() + "confined-run-picture.svg";

// Options builds a kind of run from its settings, each left as it is by default unless given.
struct RunSettings {
  bool input_redirected = false;
  bool output_redirected = false;
  Placement placement = Placement::kSessionLeader;
  std::vector<std::string> arguments{};
};

PtyOptions Options(const RunSettings& settings) {
  PtyOptions options;
  options.redirect_input = settings.input_redirected;
  // A redirected input stays open and empty, so that the run waits at its first answer.
  options.input_stays_open = settings.input_redirected;
  options.redirect_output = settings.output_redirected;
  options.placement = settings.placement;
  options.arguments = settings.arguments;
  return options;
}

const std::vector<RunKind> kRunKinds = {
    {"OnTheTerminal", Options({})},
    {"InLineMode", Options({.output_redirected = true})},
    {"InputRedirected", Options({.input_redirected = true})},
    {"BothRedirectedWithTheTerminalForKeyWaits",
     Options({.input_redirected = true, .output_redirected = true})},
    {"WithoutAnyTerminal", Options({.input_redirected = true,
                                    .output_redirected = true,
                                    .placement = Placement::kWithoutControllingTerminal})},
    {"AsAJobOfAShell", Options({.placement = Placement::kForegroundJob})},
    {"WithTheTraceAndThePicture",
     Options({.arguments = {"--trace", kTraceName, "--picture", kPictureName}})},
};

void PrintTo(const RunKind& kind, std::ostream* out) {
  *out << kind.name;
}

class ConfinedRun : public ::testing::TestWithParam<RunKind> {};

TEST_P(ConfinedRun, IsConfinedWhileItWaitsAndEndsByASignalAsBefore) {
  if (const std::optional<std::string> why = WhyUnconfined()) GTEST_SKIP() << *why;
  PtyTerminal terminal(TEVLAN_BINARY, GetParam().options);
  // The program waits for its first answer, which never comes, so it is looked at while it runs.
  const bool confined =
      terminal.WaitFor([&] { return StatusField(terminal.pid(), "Seccomp") == "2"; });
  EXPECT_TRUE(confined) << "Seccomp: " << StatusField(terminal.pid(), "Seccomp");
  EXPECT_EQ(StatusField(terminal.pid(), "NoNewPrivs"), "1");
  EXPECT_TRUE(terminal.Running()) << "the confined run ended before its first answer";

  terminal.Signal(SIGTERM);
  ASSERT_TRUE(terminal.WaitForExit().has_value()) << "no end after SIGTERM";
  EXPECT_EQ(terminal.end_signal(), SIGTERM);
  ASSERT_TRUE(terminal.settings_at_exit().has_value());
  EXPECT_EQ(testing::SettingsText(*terminal.settings_at_exit()),
            testing::SettingsText(terminal.settings_at_start()));
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfRun, ConfinedRun, ::testing::ValuesIn(kRunKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevlan
