# SPDX-License-Identifier: MIT

# This module finds MPFR, the correctly rounded floating-point arithmetic, as the imported
# target MPFR::MPFR, which brings GMP::GMP with it. With MPFR_USE_STATIC_LIBS set both archives
# are taken (see FindGMP).
find_path(MPFR_INCLUDE_DIR mpfr.h)
# The archive and the shared library are cached apart, so that switching between them in one
# build directory takes effect.
if(MPFR_USE_STATIC_LIBS)
  find_library(MPFR_STATIC_LIBRARY NAMES libmpfr.a)
  set(MPFR_LIBRARY ${MPFR_STATIC_LIBRARY})
else()
  find_library(MPFR_SHARED_LIBRARY NAMES mpfr)
  set(MPFR_LIBRARY ${MPFR_SHARED_LIBRARY})
endif()
if(MPFR_INCLUDE_DIR AND EXISTS "${MPFR_INCLUDE_DIR}/mpfr.h")
  file(STRINGS "${MPFR_INCLUDE_DIR}/mpfr.h" version_line REGEX "^#define MPFR_VERSION_STRING ")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" MPFR_VERSION "${version_line}")
endif()

set(GMP_USE_STATIC_LIBS ${MPFR_USE_STATIC_LIBS})
find_package(GMP QUIET)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MPFR REQUIRED_VARS MPFR_LIBRARY MPFR_INCLUDE_DIR GMP_FOUND
                                  VERSION_VAR MPFR_VERSION)
mark_as_advanced(MPFR_INCLUDE_DIR MPFR_STATIC_LIBRARY MPFR_SHARED_LIBRARY)

if(MPFR_FOUND AND NOT TARGET MPFR::MPFR)
  add_library(MPFR::MPFR UNKNOWN IMPORTED)
  set_target_properties(MPFR::MPFR PROPERTIES IMPORTED_LOCATION "${MPFR_LIBRARY}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${MPFR_INCLUDE_DIR}"
                                              INTERFACE_LINK_LIBRARIES GMP::GMP)
endif()
