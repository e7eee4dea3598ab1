# SPDX-License-Identifier: MIT

# The cross build for IBM Z (s390x, big-endian) uses Debian's cross compiler with its own C
# library, and the s390x libraries unpacked from their Debian packages without installing them
# (tools/unpack_packages s390x), and runs the target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE s390x)
set(TEVLAN_TARGET_TRIPLET s390x-linux-gnu)
set(TEVLAN_EMULATOR_NAME qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackedTargetToolchain.cmake)
