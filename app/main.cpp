// tevlan: solves a system of up to ten linear equations at the console.
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <span>

#include "command_line.hpp"
#include "platform/output_lost.hpp"
#include "platform/posix_platform.hpp"
#include "platform/standard_descriptors.hpp"
#include "solver/run.hpp"

namespace {

// The exit code of a run that the environment itself could not carry on (memory exhausted,
// a terminal that refuses the run's mode, output that could not be written): the code of a
// fatal fault.
constexpr int kFatalExitCode = 255;

int EndForFailure(const char* what) {
  std::fprintf(stderr, "tevlan: %s\n", what);
  return kFatalExitCode;
}

// The reason in the system's own words, as every command says it.
int EndForLostOutput(int error_number) {
  std::fprintf(stderr, "tevlan: standard output: %s\n", std::strerror(error_number));
  return kFatalExitCode;
}

// Before anything else: the standard descriptors are open, and a write that fails (a reader
// gone, a file-size limit reached) fails as a call instead of ending the process, so that the
// end of the run can report it.
void PrepareStandardStreams() {
  tevlan::OpenClosedStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  PrepareStandardStreams();
  try {
    // A wrong command line must not touch the terminal.
    const std::span<const char* const> words(argv, static_cast<std::size_t>(argc));
    const tevlan::CommandLine command_line =
        tevlan::ReadCommandLine(words.subspan(words.empty() ? 0 : 1));
    if (!command_line.run) return tevlan::AnswerCommandLine(command_line);
    // The platform outlives the run, so that the terminal is given back on every way out.
    tevlan::PosixPlatform posix;
    const int exit_code = tevlan::RunTevlan(posix.platform());
    posix.Close();
    return exit_code;
  } catch (const tevlan::OutputLost& lost) {
    return lost.ReaderGone() ? kFatalExitCode : EndForLostOutput(lost.error_number);
  } catch (const std::bad_alloc&) {
    return EndForFailure("out of memory");
  } catch (const std::exception& failure) {
    return EndForFailure(failure.what());
  }
}
