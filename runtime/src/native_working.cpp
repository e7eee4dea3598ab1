// SPDX-License-Identifier: MIT

#include "runtime/native_working.hpp"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "runtime/single_store_check.hpp"

namespace tevlan {

float HardwareArithmetic::RoundToSingle(Working w) {
  // The x87 store to 32 bits rounds the 64-bit significand straight to the destination,
  // subnormals included: one rounding, as a store must make.
  return CheckSingleStore(static_cast<float>(w.value_));
}

std::int16_t HardwareArithmetic::ToSubscript(Working w) {
  // fistp rounds by the rounding control in force, which is to nearest with ties to even; a
  // value beyond 32 bits, an infinity or a NaN gives the integer indefinite, -2^31, which
  // fails the range test like every other value outside 16 bits.
  std::int32_t rounded = 0;
  asm("fistpl %0" : "=m"(rounded) : "t"(w.value_) : "st");
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

std::int16_t HardwareArithmetic::ToSubscript(float f) {
  // cvtss2si rounds by the SSE rounding control, which the floating-point reset sets to
  // nearest with ties to even as well; out of 32 bits it too gives -2^31. Without the vector
  // unit the single widens exactly to the x87 unit, whose fistp gives the same.
#if defined(__SSE__)
  const std::int32_t rounded = _mm_cvtss_si32(_mm_set_ss(f));
#else
  std::int32_t rounded = 0;
  asm("fistpl %0" : "=m"(rounded) : "t"(static_cast<long double>(f)) : "st");
#endif
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tevlan
