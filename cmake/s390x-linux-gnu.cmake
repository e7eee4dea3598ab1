# SPDX-License-Identifier: MIT

# The cross build for IBM Z (s390x, big-endian) uses Debian's cross compiler with its own C
# library, and the s390x libraries unpacked from their Debian packages without installing them
# (tools/unpack_packages s390x), and runs the target's programs under the user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

# The unpacked tree is searched for the libraries, their headers and their package files, never
# for programs; it is no sysroot, because the cross compiler keeps its own C library and C++
# headers first, and a mix of the two does not build.
set(TEVLAN_UNPACKED_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build/unpacked/s390x/root"
    CACHE PATH "The s390x libraries unpacked from their Debian packages")
set(CMAKE_FIND_ROOT_PATH "${TEVLAN_UNPACKED_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The program is static and runs as it is; the dynamically linked tests need the cross C
# library's loader and the unpacked shared libraries.
find_program(TEVLAN_S390X_EMULATOR NAMES qemu-s390x qemu-s390x-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${TEVLAN_S390X_EMULATOR} -L /usr/s390x-linux-gnu -E
    "LD_LIBRARY_PATH=${TEVLAN_UNPACKED_ROOT}/usr/lib/s390x-linux-gnu:${TEVLAN_UNPACKED_ROOT}/lib/s390x-linux-gnu")

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE s390x)

# pkg-config, which some find modules ask first, reads the unpacked package descriptions and
# gives their paths inside the unpacked tree.
set(ENV{PKG_CONFIG_LIBDIR} "${TEVLAN_UNPACKED_ROOT}/usr/lib/s390x-linux-gnu/pkgconfig:${TEVLAN_UNPACKED_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TEVLAN_UNPACKED_ROOT}")

# The linker finds what the unpacked shared libraries need in the same tree.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${TEVLAN_UNPACKED_ROOT}/usr/lib/s390x-linux-gnu:${TEVLAN_UNPACKED_ROOT}/lib/s390x-linux-gnu")
