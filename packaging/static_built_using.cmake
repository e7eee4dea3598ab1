# SPDX-License-Identifier: MIT
#
# Run by cpack after it has made the package (CPACK_POST_BUILD_SCRIPTS): adds the control field
# Static-Built-Using, which cpack does not know, naming the source package and the exact version
# of each library archive linked into the program, as dpkg has them installed now, or, for an
# archive of a tree unpacked from downloaded packages (tools/unpack_packages), as the list of that
# tree's files beside it says, which was read from the packages themselves. The package
# is unpacked, its control file extended and the package built again with root as the owner of
# every file, as cpack makes it.
set(unpacked_root "")
if(CPACK_TEVLAN_UNPACKED_ROOT)
  file(REAL_PATH "${CPACK_TEVLAN_UNPACKED_ROOT}" unpacked_root)
  # Each line is "PATH<TAB>SOURCE (= VERSION)", PATH inside the tree.
  file(STRINGS "${unpacked_root}/../sources.txt" unpacked_sources)
endif()

foreach(archive IN LISTS CPACK_TEVLAN_STATIC_ARCHIVES)
  file(REAL_PATH "${archive}" path)
  string(FIND "${path}" "${unpacked_root}/" position)
  if(unpacked_root AND position EQUAL 0)
    string(LENGTH "${unpacked_root}" length)
    string(SUBSTRING "${path}" ${length} -1 inside)
    set(source "")
    foreach(line IN LISTS unpacked_sources)
      string(FIND "${line}" "${inside}\t" position)
      if(position EQUAL 0)
        string(REGEX REPLACE "^[^\t]*\t" "" source "${line}")
        break()
      endif()
    endforeach()
    if(source STREQUAL "")
      message(FATAL_ERROR "No unpacked package holds ${path}, which is linked into the program")
    endif()
    list(APPEND sources "${source}")
    continue()
  endif()
  execute_process(COMMAND dpkg -S "${path}" OUTPUT_VARIABLE owners RESULT_VARIABLE status
                  ERROR_QUIET)
  # dpkg answers "package[:architecture]: path"; the first owner is the one that holds it.
  string(REGEX MATCH "^[^ ,]+" package "${owners}")
  string(REGEX REPLACE ":$" "" package "${package}")
  if(NOT status EQUAL 0 OR package STREQUAL "")
    message(FATAL_ERROR "dpkg knows no package that holds ${path}, which is linked into the program")
  endif()
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${package}
                  OUTPUT_VARIABLE source RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR source STREQUAL "")
    message(FATAL_ERROR "dpkg does not know ${package}, whose archive is linked into the program")
  endif()
  list(APPEND sources "${source}")
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)
list(JOIN sources ", " built_using)

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
  endif()
  # cpack ends the control file with an empty line, which would begin a second paragraph.
  file(READ "${tree}/DEBIAN/control" control)
  string(STRIP "${control}" control)
  file(WRITE "${tree}/DEBIAN/control" "${control}\nStatic-Built-Using: ${built_using}\n")
  execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${deb}" OUTPUT_QUIET
                  RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${tree}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
  endif()
endforeach()
