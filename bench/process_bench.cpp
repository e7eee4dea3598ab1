// SPDX-License-Identifier: MIT

// These measure whole runs of the real program, process start included, each beside what it is
// measured against: the redirected N = 10 run beside a static program that does nothing (the
// floor: start-up is most of what such a run costs), that floor beside /bin/true, and the runs
// that read bulk input beside `wc -l` reading the same file, about as fast as lines can be read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "long_dialogue.hpp"

namespace {

constexpr int kRefusedLines = 1'000'000;
constexpr std::size_t kLongLineBytes = 100'000'000;

// Every file the benchmarks start or read lives in one directory of their own, made when the
// first benchmark needs it and removed with everything in it when the benchmarks end.
class BenchDirectory {
 public:
  BenchDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "tevlan-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path_ = name;
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

const BenchDirectory& Directory() {
  static const BenchDirectory directory;
  return directory;
}

// Writes a file by pieces, so that a 100 MB input never has to be held whole: `next_piece` is
// called until it gives an empty piece.
std::string WriteInput(std::string_view name, const std::function<std::string_view()>& next_piece) {
  std::string path = Directory().File(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  for (std::string_view piece = next_piece(); !piece.empty(); piece = next_piece()) {
    if (write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) std::abort();
  }
  close(fd);
  return path;
}

std::string WriteInput(std::string_view name, const std::string& contents) {
  bool written = false;
  return WriteInput(name, [&]() -> std::string_view {
    if (written) return {};
    written = true;
    return contents;
  });
}

// The same N = 10 dialogue as the in-process benchmark's.
const std::string& TenEquationsInput() {
  static const std::string path =
      WriteInput("ten-equations", tevlan::testing::TenEquations("\r\n"));
  return path;
}

// A million answers that are refused, each asked for again, and then 0, which ends the run.
const std::string& RefusedLinesInput() {
  static const std::string path = [] {
    std::string contents;
    contents.reserve(2 * kRefusedLines + 2);
    for (int i = 0; i < kRefusedLines; ++i)
      contents.append("x\r");
    contents.append("0\r");
    return WriteInput("refused-lines", contents);
  }();
  return path;
}

// One answer of 100 MB, far longer than a line holds, so that nearly all of it is dropped
// with the bells; it is refused, and the 0 after it ends the run.
const std::string& LongLineInput() {
  static const std::string path = [] {
    const std::string block(1 << 20, 'x');
    std::size_t left = kLongLineBytes;
    bool ended = false;
    return WriteInput("long-line", [&]() -> std::string_view {
      if (left > 0) {
        const std::size_t size = std::min(left, block.size());
        left -= size;
        return std::string_view(block).substr(0, size);
      }
      if (ended) return {};
      ended = true;
      return "\r0\r";
    });
  }();
  return path;
}

// A program is started as an installation writes it, a copy in one piece, because the file that
// the linker wrote in the build tree starts more slowly, with more page faults, than a copy of
// the same bytes; an installed program, like /bin/true, is such a copy.
std::string Install(const char* built, std::string_view name) {
  std::string path = Directory().File(name);
  std::filesystem::copy_file(built, path, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

const std::string& InstalledProgram() {
  static const std::string path = Install(TEVLAN_BINARY, "tevlan");
  return path;
}

const std::string& InstalledDoNothing() {
  static const std::string path = Install(TEVLAN_DO_NOTHING_BINARY, "do-nothing");
  return path;
}

// What one run cost: the time from its start to its end, and the processor time that the
// process itself used, which a machine busy with other work inflates far less.
struct RunCost {
  double real_seconds = 0;
  double processor_seconds = 0;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs the command with standard input from `input` and standard output to /dev/null, in a
// session of its own so that it has no terminal to wait at; gives nothing when it could not be
// started or did not end with status 0. A name without a slash is looked up on the PATH.
std::optional<RunCost> RunOnce(const std::vector<std::string>& command, const std::string& input) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ) == 0;
  int status = 0;
  rusage usage{};
  if (started) wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return RunCost{std::chrono::duration<double>(end - start).count(),
                 Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

constexpr const char* kFailedRun = "a run could not be started or did not end with status 0";

// Runs the program and what it is measured against one after the other in every iteration, so
// that both meet the same load of the machine, and gives their ratio: of the times from start
// to end (`ratio`), and of the processor times (`cpu_ratio`). The benchmark's own time is the
// program's; `cpu_us`, `against_us` and `against_cpu_us` are the program's processor time and
// the other command's times, each of one run.
void MeasureAgainst(benchmark::State& state, const std::vector<std::string>& program,
                    const std::vector<std::string>& against, const std::string& input) {
  RunCost program_total;
  RunCost against_total;
  for ([[maybe_unused]] auto _ : state) {
    const std::optional<RunCost> program_run = RunOnce(program, input);
    const std::optional<RunCost> against_run = RunOnce(against, input);
    if (!program_run || !against_run) {
      state.SkipWithError(kFailedRun);
      return;
    }
    state.SetIterationTime(program_run->real_seconds);
    program_total.real_seconds += program_run->real_seconds;
    program_total.processor_seconds += program_run->processor_seconds;
    against_total.real_seconds += against_run->real_seconds;
    against_total.processor_seconds += against_run->processor_seconds;
  }
  state.counters["against_us"] =
      benchmark::Counter(against_total.real_seconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = program_total.real_seconds / against_total.real_seconds;
  state.counters["cpu_ratio"] = program_total.processor_seconds / against_total.processor_seconds;
  state.counters["cpu_us"] =
      benchmark::Counter(program_total.processor_seconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["against_cpu_us"] =
      benchmark::Counter(against_total.processor_seconds * 1e6, benchmark::Counter::kAvgIterations);
}

// A run that reads bulk input also reports how fast the program got through it.
void MeasureBulkAgainst(benchmark::State& state, const std::vector<std::string>& program,
                        const std::vector<std::string>& against, const std::string& input) {
  MeasureAgainst(state, program, against, input);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(input)));
}

void BM_RedirectedRunN10(benchmark::State& state) {
  MeasureAgainst(state, {InstalledProgram()}, {InstalledDoNothing()}, TenEquationsInput());
}
BENCHMARK(BM_RedirectedRunN10)->UseManualTime();

void BM_DoNothingFloor(benchmark::State& state) {
  MeasureAgainst(state, {InstalledDoNothing()}, {"/bin/true"}, TenEquationsInput());
}
BENCHMARK(BM_DoNothingFloor)->UseManualTime();

void BM_RefusedLinesRun(benchmark::State& state) {
  MeasureBulkAgainst(state, {InstalledProgram()}, {"wc", "-l"}, RefusedLinesInput());
}
BENCHMARK(BM_RefusedLinesRun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LongLineRun(benchmark::State& state) {
  MeasureBulkAgainst(state, {InstalledProgram()}, {"wc", "-l"}, LongLineInput());
}
BENCHMARK(BM_LongLineRun)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
