# SPDX-License-Identifier: MIT

# What every cross build with libraries unpacked from their Debian packages shares (tools/
# unpack_packages ARCH): Debian's cross compiler with its own C library, the unpacked tree
# searched for the libraries, and the target's programs run under the user-mode emulator. The
# toolchain file that includes this sets CPACK_DEBIAN_PACKAGE_ARCHITECTURE (the Debian
# name, which the build's Debian package takes too), TEVLAN_TARGET_TRIPLET (the compiler's prefix and the multiarch folder) and
# TEVLAN_EMULATOR_NAME first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${TEVLAN_TARGET_TRIPLET})

set(CMAKE_C_COMPILER ${TEVLAN_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TEVLAN_TARGET_TRIPLET}-g++)

# The unpacked tree is searched for the libraries, their headers and their package files, never
# for programs; it is no sysroot, because the cross compiler keeps its own C library and C++
# headers first, and a mix of the two does not build.
set(TEVLAN_UNPACKED_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build/unpacked/${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}/root"
    CACHE PATH "The target's libraries unpacked from their Debian packages")
set(CMAKE_FIND_ROOT_PATH "${TEVLAN_UNPACKED_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(unpacked_library_path
    "${TEVLAN_UNPACKED_ROOT}/usr/lib/${TEVLAN_TARGET_TRIPLET}:${TEVLAN_UNPACKED_ROOT}/lib/${TEVLAN_TARGET_TRIPLET}")

# The program is static and runs as it is; the dynamically linked tests need the cross C
# library's loader and the unpacked shared libraries.
find_program(TEVLAN_TARGET_EMULATOR NAMES ${TEVLAN_EMULATOR_NAME} ${TEVLAN_EMULATOR_NAME}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVLAN_TARGET_EMULATOR} -L /usr/${TEVLAN_TARGET_TRIPLET} -E
                                  "LD_LIBRARY_PATH=${unpacked_library_path}")

# pkg-config, which some find modules ask first, reads the unpacked package descriptions and
# gives their paths inside the unpacked tree.
set(ENV{PKG_CONFIG_LIBDIR}
    "${TEVLAN_UNPACKED_ROOT}/usr/lib/${TEVLAN_TARGET_TRIPLET}/pkgconfig:${TEVLAN_UNPACKED_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TEVLAN_UNPACKED_ROOT}")

# The linker finds what the unpacked shared libraries need in the same tree.
string(REPLACE ":" ",-rpath-link," unpacked_rpath_links "${unpacked_library_path}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${unpacked_rpath_links}")
