#include "runtime/working.hpp"

#include <bit>

#if !TEVLAN_SOFTWARE_FLOAT
#include <xmmintrin.h>

#include <cmath>
#endif

namespace tevlan {

#if TEVLAN_SOFTWARE_FLOAT

std::int16_t ToSubscript(Working w) {
  return software::ToSubscript(w.Parts());
}

std::int16_t ToSubscript(float f) {
  return software::ToSubscript(fields::FromFloatBits(std::bit_cast<std::uint32_t>(f)));
}

float RoundToSingle(Working w) {
  return std::bit_cast<float>(software::StoreSingle(w.Parts()));
}

#else

Working Working::Software(Operation operation, Working a, Working b) {
  const WorkingParts x = a.Parts();
  const WorkingParts y = b.Parts();
  switch (operation) {
    case Operation::kAdd:
      return FromFields(software::Add(x, y));
    case Operation::kSubtract:
      return FromFields(software::Subtract(x, y));
    case Operation::kMultiply:
      return FromFields(software::Multiply(x, y));
    case Operation::kDivide:
      break;
  }
  return FromFields(software::Divide(x, y));
}

Comparison Working::SoftwareCompare(Working x, Working y) {
  return fields::Compare(x.Parts(), y.Parts());
}

double Working::SoftwareRoundToDouble(Working w) {
  return software::RoundToDouble(w.Parts());
}

Working Working::SoftwareLoadUnsigned(std::uint64_t n) {
  return FromFields(fields::FromUnsigned(n));
}

Working Working::SoftwareLoadSigned(std::int64_t n) {
  return FromFields(fields::FromSigned(n));
}

Working Working::SoftwareLoadDouble(std::uint64_t bits) {
  return FromFields(fields::FromDoubleBits(bits));
}

Working Working::SoftwareLoadFloat(std::uint32_t bits) {
  return FromFields(fields::FromFloatBits(bits));
}

std::int16_t ToSubscript(Working w) {
  if (SoftwareArithmeticInForce()) [[unlikely]]
    return software::ToSubscript(w.Parts());
  // fistp rounds by the rounding control in force, which is to nearest with ties to even; a
  // value beyond 32 bits, an infinity or a NaN gives the integer indefinite, -2^31, which
  // fails the range test like every other value outside 16 bits.
  std::int32_t rounded = 0;
  asm("fistpl %0" : "=m"(rounded) : "t"(w.Native()) : "st");
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

std::int16_t ToSubscript(float f) {
  if (SoftwareArithmeticInForce()) [[unlikely]] {
    return software::ToSubscript(fields::FromFloatBits(std::bit_cast<std::uint32_t>(f)));
  }
  // cvtss2si rounds by the SSE rounding control, which the floating-point reset sets to
  // nearest with ties to even as well; out of 32 bits it too gives -2^31.
  const std::int32_t rounded = _mm_cvtss_si32(_mm_set_ss(f));
  if (rounded < -32768 || rounded > 32767) RaiseFault(Fault::kInvalidOperation);
  return static_cast<std::int16_t>(rounded);
}

float RoundToSingle(Working w) {
  if (SoftwareArithmeticInForce()) [[unlikely]] {
    return std::bit_cast<float>(software::StoreSingle(w.Parts()));
  }
  // The x87 store to 32 bits rounds the 64-bit significand straight to the destination,
  // subnormals included: one rounding, as a store must make.
  const float stored = static_cast<float>(w.Native());
  if (std::isinf(stored)) RaiseFault(Fault::kOverflow);
  if (std::isnan(stored)) RaiseFault(Fault::kInvalidOperation);
  return stored;
}

#endif

}  // namespace tevlan
