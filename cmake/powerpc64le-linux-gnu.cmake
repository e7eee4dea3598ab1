# SPDX-License-Identifier: MIT

# The cross build for 64-bit little-endian POWER Linux (Debian's ppc64el) uses Debian's cross
# compiler and the ppc64el libraries of a multiarch installation, and runs the target's
# programs under the user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc64le-linux-gnu)

set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)

find_program(TEVLAN_PPC64EL_EMULATOR NAMES qemu-ppc64le qemu-ppc64le-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVLAN_PPC64EL_EMULATOR})

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)

# pkg-config, which some find modules ask first, reads the target's package descriptions.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/powerpc64le-linux-gnu/pkgconfig:/usr/share/pkgconfig)
