# SPDX-License-Identifier: MIT

# Decides whether the working format can be computed on the hardware: only where the target
# compiler's long double is the 80-bit extended format and the code that keeps its control word
# compiles. The IBM double-double (106 bits) and the binary128 format (113 bits) are no such
# format, nor is a long double that is only a double; everywhere else the software arithmetic
# is the only one, and it gives the same bytes. The checks compile with the target's compiler,
# so a cross build asks the target, never the machine that builds.
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([=[
#include <cfloat>
#include <limits>
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "long double is not the 80-bit extended format");
using Limits = std::numeric_limits<long double>;
static_assert(Limits::radix == 2 && Limits::has_denorm == std::denorm_present,
              "long double has no subnormals");
int main() {}
]=] TEVLAN_LONG_DOUBLE_IS_EXTENDED)

# The hardware arithmetic sets the precision and rounding of the extended format through the
# x87 unit's control word.
check_cxx_source_compiles([=[
#include <cstdint>
int main() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  asm volatile("fldcw %0" : : "m"(word));
  return word == 0 ? 1 : 0;
}
]=] TEVLAN_EXTENDED_CONTROL_COMPILES)

if(TEVLAN_LONG_DOUBLE_IS_EXTENDED AND TEVLAN_EXTENDED_CONTROL_COMPILES)
  set(TEVLAN_HARDWARE_WORKING_FORMAT ON)
  message(STATUS "Working format on the hardware: yes (long double is the 80-bit extended format, "
                 "with the x87 control word)")
elseif(TEVLAN_LONG_DOUBLE_IS_EXTENDED)
  set(TEVLAN_HARDWARE_WORKING_FORMAT OFF)
  message(STATUS "Working format on the hardware: no (long double is the 80-bit extended format, "
                 "but its control word cannot be set)")
else()
  set(TEVLAN_HARDWARE_WORKING_FORMAT OFF)
  message(STATUS "Working format on the hardware: no (long double is not the 80-bit extended format)")
endif()
