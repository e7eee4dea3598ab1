// SPDX-License-Identifier: MIT

// These tests run the real program under an address-space limit (RLIMIT_AS), swept a page at a time
// upward from the smallest limit at which the C library's own start-up completes. Every run that
// gets to the program ends with exit code 0 (the whole transcript) or 255 (the environment failed),
// never by a signal.
//
// The system calls of a run show whether it gets to the program. Each run is traced until the first
// call of the program's own (the look at descriptor 0 that comes before anything else), and let go
// from there. A run that ends before that failed in the system's start of the program or in the C
// library's start-up, which are not the program's to answer for.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "typical_run.hpp"

namespace tevlan {
namespace {

// The sanitizers reserve more address space than any limit leaves, and the program's first
// call is looked for in x86-64 registers.
#if defined(__x86_64__) && !defined(TEVLAN_SANITIZED)

using ::tevlan::testing::kTypicalTranscript;
using namespace std::chrono_literals;

constexpr rlim_t kPage = 4096;
constexpr rlim_t kLowest = 256 * kPage;
constexpr rlim_t kHighest = rlim_t{64} * 1024 * 1024;
// This many whole runs in a row end the sweep.
constexpr int kWholeRunsToEnd = 64;

std::string TypicalAnswers() {
  std::string answers;
  for (const std::string& answer : testing::kTypicalAnswers)
    answers += answer + "\r";
  return answers;
}

// A temporary file lives in the system's temporary directory and is removed again with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& contents) {
    std::string name = (std::filesystem::temp_directory_path() / "tevlan-limit-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~TemporaryFile() { std::filesystem::remove(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string Contents() const {
    std::ostringstream contents;
    contents << std::ifstream(path_, std::ios::binary).rdbuf();
    return contents.str();
  }

 private:
  std::filesystem::path path_;
};

struct LimitedRun {
  bool reached_program = false;
  bool timed_out = false;
  int exit_code = -1;  // -1 after a signal
  int signal = 0;
  std::string output;
};

// The program's first call, before anything else it does, is fcntl(0, F_GETFD).
bool IsProgramsFirstCall(const user_regs_struct& registers) {
  return registers.orig_rax == SYS_fcntl && registers.rdi == 0 && registers.rsi == F_GETFD;
}

// ToNextCall lets the traced child run to its next system call and passes on `signal`. It gives
// false when the child ended meanwhile.
bool ToNextCall(pid_t child, int signal, int& status) {
  // The request takes the signal in the place of a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signal)) != 0) return false;
  return waitpid(child, &status, 0) == child && WIFSTOPPED(status);
}

LimitedRun RunWithin(rlim_t limit, const std::map<std::string, std::string>& environment) {
  const TemporaryFile input(TypicalAnswers());
  const TemporaryFile output("");
  std::vector<std::string> entries;
  entries.reserve(environment.size());
  for (const auto& [name, value] : environment)
    entries.push_back(name + '=' += value);
  std::vector<char*> envp;
  envp.reserve(entries.size() + 1);
  for (std::string& entry : entries)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = TEVLAN_BINARY;
  char* argv[] = {program.data(), nullptr};
  const int input_fd = open(input.path().c_str(), O_RDONLY | O_CLOEXEC);
  const int output_fd = open(output.path().c_str(), O_WRONLY | O_CLOEXEC);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);

  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(input_fd, STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    const rlimit value{limit, limit};
    setrlimit(RLIMIT_AS, &value);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(input_fd);
  close(output_fd);
  close(null_fd);

  LimitedRun run;
  int status = 0;
  // The child stops after the program has been started, or ends when it could not be.
  if (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    // The request takes the options in the place of a pointer.
    constexpr long kOptions = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL;
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(kOptions));
    int signal = 0;
    while (ToNextCall(child, signal, status)) {
      signal = 0;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        // A signal for the child is passed on, as it would have come without the tracing.
        signal = WSTOPSIG(status);
        continue;
      }
      user_regs_struct registers{};
      if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0 &&
          IsProgramsFirstCall(registers)) {
        run.reached_program = true;
        ptrace(PTRACE_DETACH, child, nullptr, nullptr);
        break;
      }
    }
  }
  if (run.reached_program) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        run.timed_out = true;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(1ms);
    }
  }
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.output = output.Contents();
  return run;
}

struct Arithmetic {
  const char* name;
  std::map<std::string, std::string> environment;
};

void PrintTo(const Arithmetic& arithmetic, std::ostream* os) {
  *os << arithmetic.name;
}

const Arithmetic kArithmetics[] = {{"hardware", {}}, {"software", {{"NO87", "1"}}}};

class AddressSpaceLimit : public ::testing::TestWithParam<Arithmetic> {};

TEST_P(AddressSpaceLimit, EveryRunThatGetsToTheProgramEndsWithAnExitCode) {
  const auto& environment = GetParam().environment;
  const std::string expected =
      environment.empty() ? kTypicalTranscript : "1\r\n" + kTypicalTranscript;
  rlim_t limit = kLowest;
  while (limit < kHighest && !RunWithin(limit, environment).reached_program)
    limit += kPage;
  ASSERT_LT(limit, kHighest) << "the program never got to run";
  const rlim_t first = limit;

  std::optional<rlim_t> first_whole;
  int failed_environment = 0;
  int not_reached = 0;
  for (int whole_in_a_row = 0; whole_in_a_row < kWholeRunsToEnd && limit < kHighest;
       limit += kPage) {
    const LimitedRun run = RunWithin(limit, environment);
    if (!run.reached_program) {
      ++not_reached;
      continue;
    }
    ASSERT_FALSE(run.timed_out) << "limit " << limit;
    ASSERT_EQ(run.signal, 0) << "limit " << limit;
    ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 255)
        << "limit " << limit << ", exit code " << run.exit_code;
    if (run.exit_code == 255) {
      ++failed_environment;
      whole_in_a_row = 0;
      continue;
    }
    ASSERT_EQ(run.output, expected) << "limit " << limit;
    if (!first_whole) first_whole = limit;
    ++whole_in_a_row;
  }
  ASSERT_TRUE(first_whole.has_value());
  std::printf(
      "Address-space limit, %s arithmetic: the C library's start-up completes from "
      "%lu KiB on, the whole dialogue from %lu KiB; %d runs between ended with exit code "
      "255, %d did not get to the program\n",
      GetParam().name, static_cast<unsigned long>(first / 1024),
      static_cast<unsigned long>(*first_whole / 1024), failed_environment, not_reached);
}

INSTANTIATE_TEST_SUITE_P(Arithmetics, AddressSpaceLimit, ::testing::ValuesIn(kArithmetics),
                         [](const auto& info) { return std::string(info.param.name); });

#else

TEST(AddressSpaceLimit, EveryRunThatGetsToTheProgramEndsWithAnExitCode) {
  GTEST_SKIP() << "not in a sanitized build, and only on x86-64";
}

#endif

}  // namespace
}  // namespace tevlan
