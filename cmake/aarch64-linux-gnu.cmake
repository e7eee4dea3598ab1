# SPDX-License-Identifier: MIT

# The cross build for 64-bit ARM Linux uses Debian's cross compiler and the arm64 libraries of a
# multiarch installation, and runs the target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(TEVLAN_AARCH64_EMULATOR NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVLAN_AARCH64_EMULATOR})

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)

# pkg-config, which some find modules ask first, reads the target's package descriptions.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
