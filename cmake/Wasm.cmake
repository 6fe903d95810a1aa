# The WebAssembly build, with Debian's emscripten (emcmake cmake ...): the query, the table and
# the library's C interface as one module for JavaScript, and the tests run under Node.

# emcc runs its optimiser with node, which finds Debian's acorn in /usr/share/nodejs only when
# told (a node other than Debian's looks elsewhere).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The library catches what it can recover from (memory, threads it cannot start) and gives a
# status, and the tests check it: our targets and the tests catch C++ exceptions. This emscripten
# catches them through JavaScript, which costs the query about half its time; the module for
# JavaScript, which starts no thread and is handed texts of bounded size, is compiled without
# (js/CMakeLists.txt). Memory grows with the texts it is handed.
target_compile_options(idquery_warnings INTERFACE -fexceptions)
target_link_options(idquery_warnings INTERFACE -fexceptions)
add_link_options(-sALLOW_MEMORY_GROWTH=1)
# The build's own programs (the table embedder, the tests) run under Node on the build machine's
# files, their .wasm read at once (this emscripten would fetch() a path, which Node refuses); the
# module for JavaScript sets its own environment.
set(CMAKE_EXE_LINKER_FLAGS
    "${CMAKE_EXE_LINKER_FLAGS} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0")

# emcmake names node with a flag that the Node of these machines no longer takes.
find_program(IDQUERY_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${IDQUERY_NODE})

# GoogleTest from the source that Debian's googletest package ships.
if(IDQUERY_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(target gtest gtest_main)
    target_compile_options(${target} PUBLIC -fexceptions)
    target_link_options(${target} PUBLIC -fexceptions)
  endforeach()
endif()
