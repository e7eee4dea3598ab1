// SPDX-License-Identifier: MIT

#include "runtime/fault.hpp"

#include "runtime/run_time_error.hpp"

namespace tevlan {

// A fault set is reduced to one fault, whose error code is then thrown as RunTimeError.
void RaiseFault(Fault fault) {
  RaiseError(ErrorForFault(fault));
}

void RaiseFaults(FaultSet conditions) {
  RaiseFault(SelectFault(conditions));
}

}  // namespace tevlan
