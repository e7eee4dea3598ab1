#include "runtime/conversion_guard.hpp"

namespace tevlan {

std::uint16_t ReadControlWord() noexcept {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadControlWord(std::uint16_t word) noexcept {
  asm volatile("fldcw %0" : : "m"(word));
}

// Loading a control word stalls the x87 pipeline, so the guard loads one only when the
// caller's setting differs; the effect is the same as always loading it.
ConversionGuard::ConversionGuard() noexcept : saved_(ReadControlWord()) {
  const auto wanted =
      static_cast<std::uint16_t>((saved_ & ~kControlFieldsMask) | kConversionControl);
  if (wanted != saved_) LoadControlWord(wanted);
}

ConversionGuard::~ConversionGuard() {
  if (ReadControlWord() != saved_) LoadControlWord(saved_);
}

}  // namespace tevlan
