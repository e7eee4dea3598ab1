// SPDX-License-Identifier: MIT

// This check serves the store into a single after the hardware has rounded the value to
// binary32. The conversion already rounds once to 24 bits, to nearest with ties to even,
// subnormals included, so all that is left for the store is to turn a result that is not
// finite into its fault.
#pragma once

#include <cmath>

#include "runtime/fault.hpp"

namespace tevlan {

// A rounded magnitude of 2^128 or more is the overflow fault, a NaN the invalid operation.
[[nodiscard]] inline float CheckSingleStore(float rounded) {
  if (!std::isfinite(rounded)) [[unlikely]]
    RaiseFault(std::isnan(rounded) ? Fault::kInvalidOperation : Fault::kOverflow);
  return rounded;
}

}  // namespace tevlan
