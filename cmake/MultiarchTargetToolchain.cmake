# SPDX-License-Identifier: MIT

# What every cross build with the target's libraries installed beside this machine's (Debian's
# multiarch) shares: Debian's cross compiler, the target's libraries found in their multiarch
# folders, and the target's programs run under the user-mode emulator. The toolchain file that
# includes this sets CMAKE_SYSTEM_PROCESSOR, CPACK_DEBIAN_PACKAGE_ARCHITECTURE (the Debian name,
# which the build's Debian package takes too), TEVLAN_TARGET_TRIPLET (the compiler's prefix and
# the multiarch folder) and TEVLAN_EMULATOR_NAME first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${TEVLAN_TARGET_TRIPLET})

set(CMAKE_C_COMPILER ${TEVLAN_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TEVLAN_TARGET_TRIPLET}-g++)

find_program(TEVLAN_TARGET_EMULATOR NAMES ${TEVLAN_EMULATOR_NAME} ${TEVLAN_EMULATOR_NAME}-static
             REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVLAN_TARGET_EMULATOR})

# pkg-config, which some find modules ask first, reads the target's package descriptions.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TEVLAN_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
