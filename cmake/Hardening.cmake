# SPDX-License-Identifier: MIT
#
# The distribution's hardening, as dpkg-buildflags gives it with every feature on, for every build
# of the program and of what is tested with it: a fault that overruns a buffer on the stack, jumps
# into the middle of a function or walks off the stack then ends the process instead of steering
# it, and the relocations are read-only before the program's own code runs. Each flag is given
# only where the compiler (a cross compiler too) and its linker take it for the target, so that a
# target without one still builds.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

add_library(tevlan_hardening INTERFACE)

# Each flag is tried beside those taken before it: -Werror=format-security means something only
# after -Wformat.
set(taken "")
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat
             -Werror=format-security)
  string(MAKE_C_IDENTIFIER "TEVLAN_COMPILER_TAKES${flag}" result)
  list(JOIN taken " " CMAKE_REQUIRED_FLAGS)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    list(APPEND taken ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
target_compile_options(tevlan_hardening INTERFACE ${taken})

# The fortified string and memory functions check sizes that the optimiser works out, so the
# library warns (and a build with warnings as errors fails) when they are asked for without it.
target_compile_definitions(tevlan_hardening INTERFACE
                           $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)

foreach(flag -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "TEVLAN_LINKER_TAKES${flag}" result)
  check_linker_flag(CXX ${flag} ${result})
  if(${result})
    target_link_options(tevlan_hardening INTERFACE ${flag})
  endif()
endforeach()
