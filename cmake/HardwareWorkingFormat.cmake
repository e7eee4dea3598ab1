# SPDX-License-Identifier: MIT

# Decides whether the working format can be computed on the hardware: only where long double
# is the 80-bit extended format and the code that keeps its control word compiles. Everywhere
# else the software arithmetic is the only one, and it gives the same bytes.
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([=[
#include <limits>
using Limits = std::numeric_limits<long double>;
static_assert(Limits::radix == 2 && Limits::digits == 64 && Limits::max_exponent == 16384 &&
              Limits::min_exponent == -16381 && Limits::has_denorm == std::denorm_present,
              "long double is not the 80-bit extended format");
int main() {}
]=] TEVLAN_LONG_DOUBLE_IS_EXTENDED)

# The hardware arithmetic sets the precision and rounding of the extended format through its
# control word, and converts singles with the vector unit's instructions.
check_cxx_source_compiles([=[
#include <cstdint>
#include <xmmintrin.h>
int main() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  asm volatile("fldcw %0" : : "m"(word));
  return _mm_cvtss_si32(_mm_set_ss(static_cast<float>(word)));
}
]=] TEVLAN_EXTENDED_CONTROL_COMPILES)

if(TEVLAN_LONG_DOUBLE_IS_EXTENDED AND TEVLAN_EXTENDED_CONTROL_COMPILES)
  set(TEVLAN_HARDWARE_WORKING_FORMAT ON)
else()
  set(TEVLAN_HARDWARE_WORKING_FORMAT OFF)
endif()
