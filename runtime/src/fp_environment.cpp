#include "runtime/fp_environment.hpp"

#include <cfenv>

#include "runtime/conversion_guard.hpp"

namespace tevlan {

void FpReset() noexcept {
  asm volatile("fnclex");
  LoadControlWord(HardwareControlWord(kRunControlWord));
  // Conversions between binary64 and binary32 go through SSE, which must round to nearest too.
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace tevlan
