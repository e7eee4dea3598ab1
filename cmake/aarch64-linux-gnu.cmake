# SPDX-License-Identifier: MIT

# The cross build for 64-bit ARM Linux uses Debian's cross compiler and the arm64 libraries of a
# multiarch installation, and runs the target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
set(TEVLAN_TARGET_TRIPLET aarch64-linux-gnu)
set(TEVLAN_EMULATOR_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/MultiarchTargetToolchain.cmake)
