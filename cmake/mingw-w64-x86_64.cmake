# Cross-builds the Windows x86-64 programs with Debian's mingw-w64 (posix threads):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
# Linked statically, so each .exe and idquery.dll stands alone with only system DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IDQUERY_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${IDQUERY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IDQUERY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${IDQUERY_MINGW_TRIPLE}-windres)

# Only the cross root is searched for libraries, headers and packages: /usr/include holds Linux
# headers that break a Windows build.
set(CMAKE_FIND_ROOT_PATH /usr/${IDQUERY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
