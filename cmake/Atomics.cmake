# SPDX-License-Identifier: MIT

# Decides whether the atomic variables need GCC's atomic library: where the processor has no
# instructions for them (32-bit ARM before version 6, as Debian's armel builds for), the
# compiler calls that library's functions instead. The check links a program with the widths
# and operations that the program and its tests use, first without the library and then
# with it, with the target's compiler.
include(CheckCXXSourceCompiles)

set(tevlan_atomics_program [=[
#include <atomic>
#include <cstdint>
std::atomic<bool> flag{false};
std::atomic<int> count{0};
std::atomic<std::uint64_t> wide{0};
int main(int argc, char**) {
  flag.store(argc > 1);
  count.fetch_add(argc);
  wide.fetch_add(static_cast<std::uint64_t>(argc));
  int expected = argc;
  count.compare_exchange_strong(expected, 0);
  return flag.exchange(false) || wide.load() == 0 ? 1 : count.load();
}
]=])

check_cxx_source_compiles("${tevlan_atomics_program}" TEVLAN_ATOMICS_LINK_ALONE)
if(TEVLAN_ATOMICS_LINK_ALONE)
  set(TEVLAN_ATOMICS_LIBRARY "")
  message(STATUS "Atomic variables: the processor's own instructions")
else()
  set(CMAKE_REQUIRED_LIBRARIES atomic)
  check_cxx_source_compiles("${tevlan_atomics_program}" TEVLAN_ATOMICS_LINK_WITH_LIBATOMIC)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(NOT TEVLAN_ATOMICS_LINK_WITH_LIBATOMIC)
    message(FATAL_ERROR "Atomic variables link neither alone nor with -latomic")
  endif()
  set(TEVLAN_ATOMICS_LIBRARY atomic)
  message(STATUS "Atomic variables: GCC's atomic library (-latomic)")
endif()
