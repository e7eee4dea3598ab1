// tevlan: solves a system of up to ten linear equations at the console.
#include <csignal>
#include <exception>

#include "platform/posix_platform.hpp"
#include "solver/run.hpp"

namespace {

// The exit code of a run that the environment itself could not carry on (memory exhausted):
// the code of a fatal fault.
constexpr int kFatalExitCode = 255;

}  // namespace

int main() {
  // A reader that goes away must not kill the run: failed writes are ignored instead.
  std::signal(SIGPIPE, SIG_IGN);
  // The platform outlives the run, so that the terminal is given back on every way out.
  tevlan::PosixPlatform posix;
  try {
    return tevlan::RunTevlan(posix.platform());
  } catch (const std::exception&) {
    return kFatalExitCode;
  }
}
