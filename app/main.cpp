// SPDX-License-Identifier: MIT

// tevlan solves a system of up to ten linear equations at the console.
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "command_line.hpp"
#include "platform/confinement.hpp"
#include "platform/exit_status.hpp"
#include "platform/output_lost.hpp"
#include "platform/posix_platform.hpp"
#include "platform/standard_descriptors.hpp"
#include "run_file.hpp"
#include "solver/run.hpp"
#include "trace/run_trace.hpp"

namespace {

using tevlan::kExitEnvironmentFailed;

// Say writes one line on standard error in one write, "what" or "what: why", after the
// program's prefix. It makes nothing on the heap, so that it can report memory exhausted.
void Say(const char* what, const char* why = nullptr) {
  const std::string_view prefix = tevlan::kDiagnosticPrefix;
  const auto prefix_length = static_cast<int>(prefix.size());
  if (why == nullptr) {
    std::fprintf(stderr, "%.*s%s\n", prefix_length, prefix.data(), what);
  } else {
    std::fprintf(stderr, "%.*s%s: %s\n", prefix_length, prefix.data(), what, why);
  }
}

int EndForFailure(const char* what) {
  Say(what);
  return kExitEnvironmentFailed;
}

// The reason is given in the system's own words, as every command gives it.
int EndForLostOutput(int error_number) {
  Say("standard output", std::strerror(error_number));
  return kExitEnvironmentFailed;
}

int EndForLostFile(const tevlan::RunFile& file) {
  Say(file.name().c_str(), std::strerror(file.first_error()));
  return kExitEnvironmentFailed;
}

// This comes before anything else. It makes sure the standard descriptors are open, and that a
// write that fails (a reader gone, a file-size limit reached) fails as a call instead of ending
// the process, so that the end of the run can report it.
void PrepareStandardStreams() {
  tevlan::OpenClosedStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// Run carries out the run, with its trace and its picture when the command line asks for them;
// without them nothing of the trace is made at all. A file that could not be written is
// reported after standard output's own report.
int Run(const tevlan::CommandLine& command_line) {
  // The files are opened before the platform is made, so that a file that cannot be opened
  // ends the process before anything is drawn or read.
  std::optional<tevlan::RunFile> trace_file;
  std::optional<tevlan::RunFile> picture_file;
  if (command_line.trace_file) trace_file.emplace(*command_line.trace_file);
  if (command_line.picture_file) picture_file.emplace(*command_line.picture_file);
  int exit_code = tevlan::kExitSuccess;
  try {
    // The platform outlives the run, so that the terminal is given back on every way out.
    tevlan::PosixPlatform posix = tevlan::PosixPlatform::Open();
    // From here on the run opens nothing, starts nothing and needs no privilege: it reads,
    // writes and keeps its terminal, and only that is left to it.
    tevlan::ConfineRun();
    if (!trace_file && !picture_file) {
      exit_code = tevlan::RunTevlan(posix.platform());
    } else {
      tevlan::trace::RunTrace trace({.records = trace_file ? &*trace_file : nullptr,
                                     .picture = picture_file ? &*picture_file : nullptr});
      exit_code = tevlan::RunTevlan(posix.platform(), &trace);
      trace.Finish();
    }
    posix.Close();
  } catch (const tevlan::OutputLost& lost) {
    exit_code = lost.ReaderGone() ? kExitEnvironmentFailed : EndForLostOutput(lost.error_number);
  }
  for (std::optional<tevlan::RunFile>* file : {&trace_file, &picture_file}) {
    if (!*file) continue;
    (*file)->Close();
    if ((*file)->first_error() != 0) exit_code = EndForLostFile(**file);
  }
  return exit_code;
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
    return Run(command_line);
  } catch (const tevlan::RunFileUnopenable& unopenable) {
    Say(unopenable.name.c_str(), std::strerror(unopenable.error_number));
    return tevlan::kExitUsage;
  } catch (const tevlan::OutputLost& lost) {
    return lost.ReaderGone() ? kExitEnvironmentFailed : EndForLostOutput(lost.error_number);
  } catch (const std::bad_alloc&) {
    return EndForFailure("out of memory");
  } catch (const std::exception& failure) {
    return EndForFailure(failure.what());
  }
}
