#include "runtime/working.hpp"

#include <xmmintrin.h>

#include <cmath>

namespace tevlan {

std::int16_t ToSubscript(Working w) {
  // fistp rounds by the rounding control in force, which is to nearest with ties to even; a
  // value beyond 32 bits, an infinity or a NaN gives the integer indefinite, -2^31, which
  // fails the range test like every other value outside 16 bits.
  std::int32_t rounded = 0;
  asm("fistpl %0" : "=m"(rounded) : "t"(w.Native()) : "st");
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

std::int16_t ToSubscript(float f) {
  // cvtss2si rounds by the SSE rounding control, which the floating-point reset sets to
  // nearest with ties to even as well; out of 32 bits it too gives -2^31.
  const std::int32_t rounded = _mm_cvtss_si32(_mm_set_ss(f));
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

float RoundToSingle(Working w) {
  // The x87 store to 32 bits rounds the 64-bit significand straight to the destination,
  // subnormals included: one rounding, as a store must make.
  const float stored = static_cast<float>(w.Native());
  if (std::isinf(stored)) RaiseFault(Fault::kOverflow);
  if (std::isnan(stored)) RaiseFault(Fault::kInvalidOperation);
  return stored;
}

}  // namespace tevlan
