// SPDX-License-Identifier: MIT

// These tests confine a forked child and let it try one call each: the calls a run makes must
// still work, and those that reach beyond the run (a file by its name, a program, a socket,
// another process, keys pushed into the terminal) must fail with EPERM and leave the child
// alive. Where this kernel or this machine cannot confine a process they are skipped.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/confinement.hpp"
#include "pseudo_terminal.hpp"

namespace tevlan {
namespace {

// What the child's one call gave.
struct Outcome {
  long result = 0;
  int error = 0;
};

// The descriptors a probe works on, all opened before the child is confined.
struct Reach {
  int terminal = -1;    // a pseudo-terminal, the child's controlling terminal
  int pipe_read = -1;   // a pipe with a byte in it
  int pipe_write = -1;  // the same pipe's other end
  pid_t parent = 0;     // the test process
  std::string folder;   // a folder the child could write to before
};

using Probe = Outcome (*)(const Reach&);

Outcome Took(long result) {
  return {result, result < 0 ? errno : 0};
}

enum class Steps { kEvery, kFileSystemOnly };

constexpr int kCannotConfine = 77;
constexpr int kChildFailed = 78;

// InConfinedChild forks, confines the child by `steps` and runs `probe` there. It gives nothing
// where the child could not be confined.
std::optional<Outcome> InConfinedChild(Steps steps, Probe probe) {
  const testing::PseudoTerminalPair pair(25, 80);
  std::array<int, 2> report{};
  std::array<int, 2> data{};
  if (pipe(report.data()) != 0 || pipe(data.data()) != 0) ADD_FAILURE() << "no pipe";
  const std::string folder = ::testing::TempDir();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // The child leads a session of its own on the pseudo-terminal, as a run on its terminal.
    if (setsid() < 0 || ioctl(pair.device(), TIOCSCTTY, 0) != 0) _exit(kChildFailed);
    if (write(data[1], "k", 1) != 1) _exit(kChildFailed);
    const Reach reach{pair.device(), data[0], data[1], parent, folder};
    const bool confined = steps == Steps::kEvery
                              ? ForbidNewPrivileges() && FilterSystemCalls()
                              : ForbidNewPrivileges() && DenyEveryFileAccess() > 0;
    if (!confined) _exit(kCannotConfine);
    const Outcome outcome = probe(reach);
    const bool told = write(report[1], &outcome, sizeof outcome) == sizeof outcome;
    _exit(told ? 0 : kChildFailed);
  }
  close(report[1]);
  close(data[0]);
  close(data[1]);
  Outcome outcome;
  const ssize_t got = read(report[0], &outcome, sizeof outcome);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotConfine) return std::nullopt;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the confined child did not end normally: status " << status;
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof outcome)) << "the child told nothing";
  return outcome;
}

struct CallCase {
  std::string_view name;
  Probe probe;
};

#if ULONG_MAX > 0xFFFFFFFFUL
// A request the kernel would take as TCGETS, for it reads only the low 32 bits. Where a long has
// 32 bits a request has no high bits to hide behind.
constexpr unsigned long kTerminalSettingsWithHighBit = TCGETS | (1UL << 32U);
#endif

// Each of these must fail with EPERM once the child is confined.
const std::array kRefused = {
#if defined(SYS_open)
    CallCase{"OpenByName",
             [](const Reach&) {
               // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's call
               return Took(syscall(SYS_open, "/dev/null", O_RDONLY));
             }},
#endif
    CallCase{"OpenAtByName",
             [](const Reach&) { return Took(openat(AT_FDCWD, "/dev/null", O_RDONLY)); }},
    CallCase{"CreateAFile",
             [](const Reach& reach) {
               const std::string name = reach.folder + "/confined-child-file";
               return Took(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
             }},
    CallCase{"ExecuteAProgram",
             [](const Reach&) {
               std::array<char*, 1> none{nullptr};
               return Took(execve("/bin/true", none.data(), none.data()));
             }},
    CallCase{"OpenASocket", [](const Reach&) { return Took(socket(AF_UNIX, SOCK_STREAM, 0)); }},
    CallCase{"StartAProcess",
             [](const Reach&) {
               const pid_t forked = fork();
               if (forked == 0) _exit(0);
               return Took(forked);
             }},
    CallCase{"SignalAnotherProcess",
             [](const Reach& reach) { return Took(kill(reach.parent, 0)); }},
    CallCase{"PushAKeyIntoTheTerminal",
             [](const Reach& reach) {
               char key = 'x';
               return Took(ioctl(reach.terminal, TIOCSTI, &key));
             }},
#if ULONG_MAX > 0xFFFFFFFFUL
    CallCase{"AskTheTerminalWithAHighBit",
             [](const Reach& reach) {
               termios settings{};
               return Took(ioctl(reach.terminal, kTerminalSettingsWithHighBit, &settings));
             }},
#endif
    CallCase{"DuplicateADescriptor", [](const Reach& reach) { return Took(dup(reach.terminal)); }},
    CallCase{"DuplicateADescriptorAbove",
             [](const Reach& reach) { return Took(fcntl(reach.terminal, F_DUPFD_CLOEXEC, 10)); }},
    CallCase{"MapExecutableMemory",
             [](const Reach&) {
               void* const mapped =
                   mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
               return Took(mapped == MAP_FAILED ? -1 : 0);
             }},
    CallCase{"MakeMemoryExecutable",
             [](const Reach&) {
               static std::array<char, 4096> page{};
               return Took(mprotect(page.data(), page.size(), PROT_READ | PROT_EXEC));
             }},
};

void NoteSignal(int /*signal_number*/) {}

// Each of these is a call the run makes, and must still work.
const std::array kKept = {
    CallCase{"ReadAPipe",
             [](const Reach& reach) {
               char byte = 0;
               return Took(read(reach.pipe_read, &byte, 1));
             }},
    CallCase{"WriteAPipe",
             [](const Reach& reach) { return Took(write(reach.pipe_write, "w", 1)); }},
    CallCase{"PollAPipe",
             [](const Reach& reach) {
               pollfd wanted{reach.pipe_read, POLLIN, 0};
               return Took(poll(&wanted, 1, 100));
             }},
    CallCase{"ReadTheTerminalSettings",
             [](const Reach& reach) {
               termios settings{};
               return Took(tcgetattr(reach.terminal, &settings));
             }},
    CallCase{"SetTheTerminalSettings",
             [](const Reach& reach) {
               termios settings{};
               if (tcgetattr(reach.terminal, &settings) != 0) return Took(-1);
               cfmakeraw(&settings);
               if (tcsetattr(reach.terminal, TCSANOW, &settings) != 0) return Took(-1);
               if (tcsetattr(reach.terminal, TCSADRAIN, &settings) != 0) return Took(-1);
               return Took(tcsetattr(reach.terminal, TCSAFLUSH, &settings));
             }},
    CallCase{"DropTypedKeys",
             [](const Reach& reach) { return Took(tcflush(reach.terminal, TCIFLUSH)); }},
    CallCase{"CountWaitingKeys",
             [](const Reach& reach) {
               int waiting = 0;
               return Took(ioctl(reach.terminal, FIONREAD, &waiting));
             }},
    CallCase{"ReadTheWindowSize",
             [](const Reach& reach) {
               winsize size{};
               return Took(ioctl(reach.terminal, TIOCGWINSZ, &size));
             }},
    CallCase{"AskForTheForegroundGroup",
             [](const Reach& reach) {
               const pid_t foreground = tcgetpgrp(reach.terminal);
               if (foreground < 0) return Took(-1);
               return Took(foreground == getpgrp() ? 0 : -1);
             }},
    CallCase{"ReadTheAccessOfADescriptor",
             [](const Reach& reach) { return Took(fcntl(reach.pipe_write, F_GETFL)); }},
    CallCase{"RaiseASignalAtItself",
             [](const Reach&) {
               struct sigaction handler {};
               handler.sa_handler = NoteSignal;
               if (sigaction(SIGUSR1, &handler, nullptr) != 0) return Took(-1);
               return Took(raise(SIGUSR1));
             }},
    CallCase{"Sleep",
             [](const Reach&) {
               const timespec pause{0, 1000000};
               return Took(nanosleep(&pause, nullptr));
             }},
    CallCase{"TakeAndGiveBackALargeBlock",
             [](const Reach&) {
               std::vector<char> block(std::size_t{4} << 20U, 1);
               return Took(block.back() == 1 ? 0 : -1);
             }},
    CallCase{"CloseADescriptor", [](const Reach& reach) { return Took(close(reach.pipe_write)); }},
};

void PrintTo(const CallCase& call, std::ostream* out) {
  *out << call.name;
}

std::string CaseName(const ::testing::TestParamInfo<CallCase>& info) {
  return std::string(info.param.name);
}

// The sanitizers' run-time makes calls of its own at any time (an alternate signal stack, its
// reports' files), which no confined run makes: there a filtered child cannot run at all.
class FilteredChild : public ::testing::TestWithParam<CallCase> {
 protected:
  void SetUp() override {
#if defined(TEVLAN_SANITIZED)
    GTEST_SKIP() << "the sanitizers' run-time cannot run under the filter";
#endif
  }
};

class RefusedCall : public FilteredChild {};

TEST_P(RefusedCall, FailsWithNoPermissionAndTheChildGoesOn) {
  const std::optional<Outcome> outcome = InConfinedChild(Steps::kEvery, GetParam().probe);
  if (!outcome) GTEST_SKIP() << "this kernel does not filter a process's system calls";
  EXPECT_EQ(outcome->result, -1);
  EXPECT_EQ(outcome->error, EPERM) << std::strerror(outcome->error);
}

INSTANTIATE_TEST_SUITE_P(Confined, RefusedCall, ::testing::ValuesIn(kRefused), CaseName);

class KeptCall : public FilteredChild {};

TEST_P(KeptCall, StillWorks) {
  const std::optional<Outcome> outcome = InConfinedChild(Steps::kEvery, GetParam().probe);
  if (!outcome) GTEST_SKIP() << "this kernel does not filter a process's system calls";
  EXPECT_GE(outcome->result, 0) << std::strerror(outcome->error);
}

INSTANTIATE_TEST_SUITE_P(Confined, KeptCall, ::testing::ValuesIn(kKept), CaseName);

// The file-system ruleset alone, without the filter in front of it: a name reaches nothing,
// while a descriptor opened before still serves.
const std::array kFileSystemCases = {
    CallCase{"OpenForReading",
             [](const Reach&) { return Took(openat(AT_FDCWD, "/dev/null", O_RDONLY)); }},
    CallCase{"CreateAFile",
             [](const Reach& reach) {
               const std::string name = reach.folder + "/ruleset-child-file";
               return Took(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
             }},
    CallCase{"MakeAFolder",
             [](const Reach& reach) {
               const std::string name = reach.folder + "/ruleset-child-folder";
               return Took(mkdir(name.c_str(), 0700));
             }},
};

class FileSystemRuleset : public ::testing::TestWithParam<CallCase> {};

TEST_P(FileSystemRuleset, RefusesEveryAccessByName) {
  const std::optional<Outcome> outcome = InConfinedChild(Steps::kFileSystemOnly, GetParam().probe);
  if (!outcome) GTEST_SKIP() << "this kernel has no file-system rulesets";
  EXPECT_EQ(outcome->result, -1);
  EXPECT_EQ(outcome->error, EACCES) << std::strerror(outcome->error);
}

INSTANTIATE_TEST_SUITE_P(Ruleset, FileSystemRuleset, ::testing::ValuesIn(kFileSystemCases),
                         CaseName);

TEST(FileSystemRulesetKeeps, ADescriptorOpenedBefore) {
  const std::optional<Outcome> outcome =
      InConfinedChild(Steps::kFileSystemOnly, [](const Reach& reach) {
        termios settings{};
        if (tcgetattr(reach.terminal, &settings) != 0) return Took(-1);
        return Took(write(reach.pipe_write, "w", 1));
      });
  if (!outcome) GTEST_SKIP() << "this kernel has no file-system rulesets";
  EXPECT_EQ(outcome->result, 1) << std::strerror(outcome->error);
}

}  // namespace
}  // namespace tevlan
