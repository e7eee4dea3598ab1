# SPDX-License-Identifier: MIT

# The number text's digit generator and its tests compute with unsigned __int128, which GCC and
# clang provide on 64-bit targets only: say so at once rather than fail deep in the build.
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([=[
__extension__ using Wide = unsigned __int128;
int main() { return static_cast<int>((Wide{1} << 100) >> 100) - 1; }
]=] TEVLAN_HAS_UNSIGNED_INT128)

if(NOT TEVLAN_HAS_UNSIGNED_INT128)
  message(FATAL_ERROR "The compiler has no unsigned __int128 for this target (a 32-bit platform?): "
                      "tevlan's number text needs it, so it builds for 64-bit platforms only")
endif()
