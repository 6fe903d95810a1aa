# Run by cmake --install after the library is installed (idquery_libdir: its folder below the
# prefix). Installed straight into a folder the dynamic linker searches, as into /usr/local, the
# library is found by programs only once ldconfig has cached it. A package's staging folder
# (DESTDIR) is left alone: the package's trigger runs ldconfig where it is installed.
if(DEFINED ENV{DESTDIR})
  return()
endif()
find_program(idquery_ldconfig ldconfig PATHS /sbin /usr/sbin)
if(NOT idquery_ldconfig)
  return()
endif()
file(REAL_PATH "${CMAKE_INSTALL_PREFIX}/${idquery_libdir}" idquery_installed)
# ldconfig -N -v names each folder it searches, on a line of its own ending in a colon.
execute_process(COMMAND ${idquery_ldconfig} -N -v OUTPUT_VARIABLE idquery_searched ERROR_QUIET)
string(REGEX MATCHALL "(^|\n)/[^\n:]*:" idquery_searched "${idquery_searched}")
foreach(idquery_folder IN LISTS idquery_searched)
  string(REGEX REPLACE "^\n?(.*):$" "\\1" idquery_folder "${idquery_folder}")
  file(REAL_PATH "${idquery_folder}" idquery_folder)
  if(idquery_folder STREQUAL idquery_installed)
    message(STATUS "Refreshing the dynamic linker's cache: ldconfig")
    execute_process(COMMAND ${idquery_ldconfig} RESULT_VARIABLE idquery_status)
    if(NOT idquery_status EQUAL 0)
      message(WARNING "ldconfig failed: run it as root, or programs will not find libidquery.so.1")
    endif()
    break()
  endif()
endforeach()
