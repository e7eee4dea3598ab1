# SPDX-License-Identifier: MIT

# The cross build for 32-bit ARM Linux with software floating point (Debian's armel) uses
# Debian's cross compiler with its own C library, and the armel libraries unpacked from their
# Debian packages without installing them (tools/unpack_packages armel), and runs the target's
# programs under the user-mode emulator (the one of every 32-bit ARM).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

# The unpacked tree is searched for the libraries, their headers and their package files, never
# for programs; it is no sysroot, because the cross compiler keeps its own C library and C++
# headers first, and a mix of the two does not build.
set(TEVLAN_UNPACKED_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build/unpacked/armel/root"
    CACHE PATH "The armel libraries unpacked from their Debian packages")
set(CMAKE_FIND_ROOT_PATH "${TEVLAN_UNPACKED_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is static and runs as it is; the dynamically linked tests need the cross C
# library's loader and the unpacked shared libraries.
find_program(TEVLAN_ARMEL_EMULATOR NAMES qemu-arm qemu-arm-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${TEVLAN_ARMEL_EMULATOR} -L /usr/arm-linux-gnueabi -E
    "LD_LIBRARY_PATH=${TEVLAN_UNPACKED_ROOT}/usr/lib/arm-linux-gnueabi:${TEVLAN_UNPACKED_ROOT}/lib/arm-linux-gnueabi")

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armel)

# pkg-config, which some find modules ask first, reads the unpacked package descriptions and
# gives their paths inside the unpacked tree.
set(ENV{PKG_CONFIG_LIBDIR} "${TEVLAN_UNPACKED_ROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${TEVLAN_UNPACKED_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TEVLAN_UNPACKED_ROOT}")

# The linker finds what the unpacked shared libraries need in the same tree.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${TEVLAN_UNPACKED_ROOT}/usr/lib/arm-linux-gnueabi:${TEVLAN_UNPACKED_ROOT}/lib/arm-linux-gnueabi")
