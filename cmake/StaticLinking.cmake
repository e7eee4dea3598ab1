# SPDX-License-Identifier: MIT

# Decides how the static program is linked: as a static position-independent executable where
# the target's C library has its start files and the MPFR and GMP archives are
# position-independent code, and as a plain static executable elsewhere (a GMP archive with
# assembly that needs text relocations, a C library without the start files of -static-pie).
# The check links a program that calls both libraries, with the target's compiler.
include(CheckCXXSourceCompiles)

set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
set(CMAKE_REQUIRED_LIBRARIES MPFR::MPFR)
check_cxx_source_compiles([=[
#include <gmp.h>
#include <mpfr.h>
int main(int count, char**) {
  mpz_t z;
  mpz_init_set_ui(z, static_cast<unsigned long>(count));
  mpz_mul(z, z, z);
  mpfr_t x;
  mpfr_init2(x, 64);
  mpfr_set_z(x, z, MPFR_RNDN);
  const int result = mpfr_get_si(x, MPFR_RNDN) == 1 ? 0 : 1;
  mpfr_clear(x);
  mpz_clear(z);
  return result;
}
]=] TEVLAN_STATIC_PIE_LINKS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_LIBRARIES)

if(TEVLAN_STATIC_PIE_LINKS)
  set(TEVLAN_STATIC_LINK_OPTION -static-pie)
else()
  set(TEVLAN_STATIC_LINK_OPTION -static)
endif()
message(STATUS "The static program is linked with ${TEVLAN_STATIC_LINK_OPTION}")
