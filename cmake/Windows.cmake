# The Windows build, cross-compiled with mingw-w64 and run under wine here.

# Windows programs stand in the folder they are installed or unpacked to, not in a bin/ below it.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "")

# No link time in the programs and idquery.dll (their PE header and export table): two builds of
# the same sources give the same files.
add_link_options(LINKER:--no-insert-timestamp)

# Who made a program and under which version, as its version resource and the installer's say.
set(IDQUERY_VENDOR "idquery developers")
set(IDQUERY_COPYRIGHT "Copyright (c) 2026 idquery developers")
enable_language(RC)
# The version resource of TARGET (an .exe or a .dll) with DESCRIPTION, Explorer's "File
# description".
function(idquery_version_info target description)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(IDQUERY_RC_NAME ${name})
  set(IDQUERY_RC_DESCRIPTION ${description})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(IDQUERY_RC_FILE_NAME ${name}.exe)
    set(IDQUERY_RC_FILE_TYPE VFT_APP)
  else()
    set(IDQUERY_RC_FILE_NAME ${name}.dll)
    set(IDQUERY_RC_FILE_TYPE VFT_DLL)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# Header-only libraries come from the build machine's own packages; only their headers are
# staged for the cross build, since /usr/include as a whole would shadow the Windows headers.
set(IDQUERY_STAGED ${CMAKE_BINARY_DIR}/staged)
file(COPY /usr/include/CLI /usr/include/nlohmann DESTINATION ${IDQUERY_STAGED}/include)
foreach(package CLI11 nlohmann_json)
  if(package STREQUAL CLI11)
    set(target CLI11::CLI11)
  else()
    set(target nlohmann_json::nlohmann_json)
  endif()
  file(WRITE ${IDQUERY_STAGED}/${package}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES\n"
    "    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${IDQUERY_STAGED}/include\n"
    "    INTERFACE_INCLUDE_DIRECTORIES ${IDQUERY_STAGED}/include)\n"
    "endif()\n")
  set(${package}_DIR ${IDQUERY_STAGED}/${package} CACHE PATH "" FORCE)
endforeach()

# Programs of the build (the table generator, the tests) run under wine, in a prefix of the
# build's own, made on first use.
set(IDQUERY_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# GoogleTest from the source that Debian's googletest package ships.
if(IDQUERY_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
