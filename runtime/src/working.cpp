#include "runtime/working.hpp"

#include <cmath>

namespace tevlan {

std::int16_t ToSubscript(Working w) {
  const long double v = w.Native();
  if (!std::isfinite(v)) RaiseFault(Fault::kInvalidOperation);
  // frndint rounds by the rounding control in force, which is to nearest with ties to even.
  long double rounded = v;
  asm("frndint" : "+t"(rounded));
  if (rounded < -32768.0L || rounded > 32767.0L) RaiseFault(Fault::kInvalidOperation);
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
