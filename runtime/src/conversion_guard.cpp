#include "runtime/conversion_guard.hpp"

#include "runtime/fp_environment.hpp"

namespace tevlan {

#if TEVLAN_SOFTWARE_FLOAT

// Without the 80-bit hardware the control word is only the environment's record, because the
// software arithmetic always rounds as the conversions need.
std::uint16_t ReadControlWord() noexcept {
  return RunFpEnvironment().control_word();
}

void LoadControlWord(std::uint16_t word) noexcept {
  RunFpEnvironment().set_control_word(word);
}

#else

std::uint16_t ReadControlWord() noexcept {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadControlWord(std::uint16_t word) noexcept {
  asm volatile("fldcw %0" : : "m"(word));
}

#endif

// The guard loads a control word only when the caller's setting differs, which has the same
// effect as always loading it.
ConversionGuard::ConversionGuard() noexcept : saved_(ReadControlWord()) {
  const auto wanted =
      static_cast<std::uint16_t>((saved_ & ~kControlFieldsMask) | kConversionControl);
  if (wanted != saved_) LoadControlWord(wanted);
}

ConversionGuard::~ConversionGuard() {
  if (ReadControlWord() != saved_) LoadControlWord(saved_);
}

}  // namespace tevlan
