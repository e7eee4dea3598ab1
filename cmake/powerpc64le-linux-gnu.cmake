# SPDX-License-Identifier: MIT

# The cross build for 64-bit little-endian POWER Linux (Debian's ppc64el) uses Debian's cross
# compiler and the ppc64el libraries of a multiarch installation, and runs the target's
# programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)
set(TEVLAN_TARGET_TRIPLET powerpc64le-linux-gnu)
set(TEVLAN_EMULATOR_NAME qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/MultiarchTargetToolchain.cmake)
