# SPDX-License-Identifier: MIT

# The cross build for 32-bit ARM Linux with hardware floating point (Debian's armhf) uses
# Debian's cross compiler and the armhf libraries of a multiarch installation, and runs the
# target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

find_program(TEVLAN_ARMHF_EMULATOR NAMES qemu-arm qemu-arm-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVLAN_ARMHF_EMULATOR})

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)

# pkg-config, which some find modules ask first, reads the target's package descriptions.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
