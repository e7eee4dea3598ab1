# SPDX-License-Identifier: MIT

# The cross build for 32-bit little-endian MIPS (mipsel, where long is 32 bits) uses Debian's
# cross compiler with its own C library and the mipsel libraries unpacked from their Debian
# packages without installing them (tools/unpack_packages mipsel), and runs the target's
# programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mipsel)
set(TEVLAN_TARGET_TRIPLET mipsel-linux-gnu)
set(TEVLAN_EMULATOR_NAME qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackedTargetToolchain.cmake)
