# SPDX-License-Identifier: MIT

# This module finds libvterm, a terminal emulator in a library, as the imported target
# Vterm::Vterm.
find_path(VTERM_INCLUDE_DIR vterm.h)
find_library(VTERM_LIBRARY NAMES vterm)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Vterm REQUIRED_VARS VTERM_LIBRARY VTERM_INCLUDE_DIR)
mark_as_advanced(VTERM_INCLUDE_DIR VTERM_LIBRARY)

if(Vterm_FOUND AND NOT TARGET Vterm::Vterm)
  add_library(Vterm::Vterm UNKNOWN IMPORTED)
  set_target_properties(Vterm::Vterm PROPERTIES IMPORTED_LOCATION "${VTERM_LIBRARY}"
                                                INTERFACE_INCLUDE_DIRECTORIES "${VTERM_INCLUDE_DIR}")
endif()
