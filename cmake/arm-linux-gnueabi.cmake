# SPDX-License-Identifier: MIT

# The cross build for 32-bit ARM Linux with software floating point (Debian's armel) uses
# Debian's cross compiler with its own C library, and the armel libraries unpacked from their
# Debian packages without installing them (tools/unpack_packages armel), and runs the target's
# programs under the user-mode emulator (the one of every 32-bit ARM).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armel)
set(TEVLAN_TARGET_TRIPLET arm-linux-gnueabi)
set(TEVLAN_EMULATOR_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackedTargetToolchain.cmake)
