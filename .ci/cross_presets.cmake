# SPDX-License-Identifier: MIT
# Prints the name of every cross build, one a line: each configure preset of CMakePresets.json
# (PRESETS) that names a toolchain file, without the ci presets that repeat them. A new
# architecture's preset is found here without a change to the CI run.
file(READ "${PRESETS}" presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${index} name)
  string(JSON toolchain ERROR_VARIABLE no_toolchain GET "${presets}" configurePresets ${index}
         toolchainFile)
  if(NOT no_toolchain AND NOT name MATCHES "^ci-")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}")
  endif()
endforeach()
