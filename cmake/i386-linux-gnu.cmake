# SPDX-License-Identifier: MIT

# The build for 32-bit x86 Linux uses Debian's cross compiler and the i386 libraries of a
# multiarch installation. An x86-64 kernel runs its programs as they are, so there is no
# emulator: the tests start them directly.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# The Debian package of this build takes its architecture from here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)

# pkg-config, which some find modules ask first, reads the target's package descriptions.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# GCC 12 for 32-bit x86 miscompiles a call that IPA-SRA splits when its arguments are 80-bit
# values the caller holds on the x87 stack: the software arithmetic's comparison, given two
# working values, read memory that was never stored. Without that pass the suite passes.
set(CMAKE_CXX_FLAGS_INIT -fno-ipa-sra)
