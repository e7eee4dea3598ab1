// SPDX-License-Identifier: MIT

#include "runtime/run_time_error.hpp"

namespace tevlan {

// Throws the code as a RunTimeError, which StartAndRun catches and passes to ReportError.
void RaiseError(ErrorCode code) {
  throw RunTimeError(code);
}

void RaiseFatalFault(std::uint8_t number) {
  throw RunTimeError(ErrorCode::FatalFault(number));
}

}  // namespace tevlan
