# SPDX-License-Identifier: MIT

# The cross build for 32-bit ARM Linux with hardware floating point (Debian's armhf) uses
# Debian's cross compiler and the armhf libraries of a multiarch installation, and runs the
# target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
set(TEVLAN_TARGET_TRIPLET arm-linux-gnueabihf)
set(TEVLAN_EMULATOR_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/MultiarchTargetToolchain.cmake)
