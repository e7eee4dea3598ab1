# SPDX-License-Identifier: MIT

# This module finds GMP, the multiple-precision integers under MPFR, as the imported target
# GMP::GMP.
# With GMP_USE_STATIC_LIBS set the archive is taken, so that one program can be linked
# statically; everything that links GMP::GMP then links that same copy.
find_path(GMP_INCLUDE_DIR gmp.h)
# The archive and the shared library are cached apart, so that switching between them in one
# build directory takes effect.
if(GMP_USE_STATIC_LIBS)
  find_library(GMP_STATIC_LIBRARY NAMES libgmp.a)
  set(GMP_LIBRARY ${GMP_STATIC_LIBRARY})
else()
  find_library(GMP_SHARED_LIBRARY NAMES gmp)
  set(GMP_LIBRARY ${GMP_SHARED_LIBRARY})
endif()
if(GMP_INCLUDE_DIR AND EXISTS "${GMP_INCLUDE_DIR}/gmp.h")
  file(STRINGS "${GMP_INCLUDE_DIR}/gmp.h" version_lines
       REGEX "^#define __GNU_MP_VERSION(_MINOR|_PATCHLEVEL)? +[0-9]+")
  string(REGEX REPLACE ".*__GNU_MP_VERSION +([0-9]+).*" "\\1" major "${version_lines}")
  string(REGEX REPLACE ".*__GNU_MP_VERSION_MINOR +([0-9]+).*" "\\1" minor "${version_lines}")
  string(REGEX REPLACE ".*__GNU_MP_VERSION_PATCHLEVEL +([0-9]+).*" "\\1" patch "${version_lines}")
  set(GMP_VERSION "${major}.${minor}.${patch}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(GMP REQUIRED_VARS GMP_LIBRARY GMP_INCLUDE_DIR VERSION_VAR GMP_VERSION)
mark_as_advanced(GMP_INCLUDE_DIR GMP_STATIC_LIBRARY GMP_SHARED_LIBRARY)

if(GMP_FOUND AND NOT TARGET GMP::GMP)
  add_library(GMP::GMP UNKNOWN IMPORTED)
  set_target_properties(GMP::GMP PROPERTIES IMPORTED_LOCATION "${GMP_LIBRARY}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${GMP_INCLUDE_DIR}")
endif()

# GMP's C++ classes (mpz_class, mpq_class) come as GMP::GMPXX, from the same kind of library.
if(GMP_USE_STATIC_LIBS)
  find_library(GMPXX_STATIC_LIBRARY NAMES libgmpxx.a)
  set(GMPXX_LIBRARY ${GMPXX_STATIC_LIBRARY})
else()
  find_library(GMPXX_SHARED_LIBRARY NAMES gmpxx)
  set(GMPXX_LIBRARY ${GMPXX_SHARED_LIBRARY})
endif()
mark_as_advanced(GMPXX_STATIC_LIBRARY GMPXX_SHARED_LIBRARY)
if(GMP_FOUND AND GMPXX_LIBRARY AND NOT TARGET GMP::GMPXX)
  add_library(GMP::GMPXX UNKNOWN IMPORTED)
  set_target_properties(GMP::GMPXX PROPERTIES IMPORTED_LOCATION "${GMPXX_LIBRARY}"
                                               INTERFACE_INCLUDE_DIRECTORIES "${GMP_INCLUDE_DIR}"
                                               INTERFACE_LINK_LIBRARIES GMP::GMP)
endif()
