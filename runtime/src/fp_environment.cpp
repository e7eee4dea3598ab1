// SPDX-License-Identifier: MIT

#include "runtime/fp_environment.hpp"

#include <cfenv>

#include "runtime/conversion_guard.hpp"

namespace tevlan {

void FpReset() noexcept {
#if !TEVLAN_SOFTWARE_FLOAT
  asm volatile("fnclex");
#endif
  LoadControlWord(HardwareControlWord(kRunControlWord));
  // Conversions between binary64 and binary32 go through the hardware's binary64 arithmetic,
  // which must round to nearest too.
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace tevlan
