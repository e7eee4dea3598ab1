# SPDX-License-Identifier: MIT

# Decides whether 64-bit atomics need GCC's atomic library: a 32-bit target without 64-bit
# atomic instructions (mipsel, armel) has the compiler call out to libatomic for them, and
# a link without it leaves those calls unresolved. The check links a program that uses one,
# first as it is and then with the library; the interface target tevlan_atomics carries what it
# found.
include(CheckCXXSourceCompiles)

set(atomics_program [=[
#include <atomic>
#include <cstdint>
std::atomic<std::uint64_t> counter{0};
int main(int count, char**) {
  counter.fetch_add(static_cast<std::uint64_t>(count));
  return counter.load() == 1 ? 0 : 1;
}
]=])
check_cxx_source_compiles("${atomics_program}" TEVLAN_ATOMICS_LINK_ALONE)
if(NOT TEVLAN_ATOMICS_LINK_ALONE)
  set(CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${atomics_program}" TEVLAN_ATOMICS_LINK_WITH_LIBATOMIC)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(NOT TEVLAN_ATOMICS_LINK_WITH_LIBATOMIC)
    message(FATAL_ERROR "64-bit atomics link neither alone nor with libatomic on this target")
  endif()
endif()

add_library(tevlan_atomics INTERFACE)
if(TEVLAN_ATOMICS_LINK_ALONE)
  message(STATUS "64-bit atomics: built in")
else()
  target_link_libraries(tevlan_atomics INTERFACE atomic)
  message(STATUS "64-bit atomics: through libatomic")
endif()
