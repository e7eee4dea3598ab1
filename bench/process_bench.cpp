// This measures a whole redirected N = 10 run of the real program, process start included,
// beside /bin/true. Start-up is most of what a run costs, so how the program is linked shows
// here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "long_dialogue.hpp"

namespace {

// The file is removed again when the benchmarks end.
struct TemporaryFile {
  std::string path;
  ~TemporaryFile() { unlink(path.c_str()); }
};

// The input is the same N = 10 dialogue as the in-process benchmark's.
const std::string& InputFile() {
  static const TemporaryFile file{[] {
    const std::string input = tevlan::testing::TenEquations("\r\n");
    std::string name = (std::filesystem::temp_directory_path() / "tevlan-bench-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
      std::abort();
    }
    close(fd);
    return name;
  }()};
  return file.path;
}

// The benchmark starts the program as an installation writes it, a copy in one piece, because
// the file that the linker wrote in the build tree starts more slowly, with more page faults,
// than a copy of the same bytes; an installed program, like /bin/true, is such a copy.
const std::string& InstalledProgram() {
  static const TemporaryFile file{[] {
    std::string name =
        (std::filesystem::temp_directory_path() / "tevlan-bench-program-XXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    std::filesystem::copy_file(TEVLAN_BINARY, name,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
    return name;
  }()};
  return file.path;
}

// Runs `program` with standard input from the input file and standard output to /dev/null,
// in a session of its own so that it has no terminal to wait at.
void RunOnce(const char* program) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, InputFile().c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &files, &attributes, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
}

void BM_RedirectedRunN10(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state)
    RunOnce(InstalledProgram().c_str());
}
BENCHMARK(BM_RedirectedRunN10)->UseRealTime();

void BM_BinTrue(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state)
    RunOnce("/bin/true");
}
BENCHMARK(BM_BinTrue)->UseRealTime();

}  // namespace
