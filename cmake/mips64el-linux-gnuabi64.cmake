# SPDX-License-Identifier: MIT

# The cross build for 64-bit little-endian MIPS (mips64el, whose long double is binary128) uses
# Debian's cross compiler with its own C library and the mips64el libraries unpacked from their
# Debian packages without installing them (tools/unpack_packages mips64el), and runs the
# target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mips64el)
set(TEVLAN_TARGET_TRIPLET mips64el-linux-gnuabi64)
set(TEVLAN_EMULATOR_NAME qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/UnpackedTargetToolchain.cmake)
