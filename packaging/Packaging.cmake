# Installation and the packages: cmake --install BUILD, or cd BUILD && cpack. On Linux one build
# gives two Debian packages: idquery-cli (the batch tool; needs only ICU and the C++ runtime) and
# idquery (the window), which stands alone and suggests the batch tool.
set(IDQUERY_MAINTAINER "idquery developers <idquery@example.org>"
    CACHE STRING "The Maintainer of the Debian packages: Name <address>")
set(CPACK_PACKAGE_NAME idquery)
set(CPACK_PACKAGE_VENDOR "idquery developers")
set(CPACK_PACKAGE_CONTACT "${IDQUERY_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY idquery)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
# Folders made while packing are 0755 whatever the umask, as in any package (files get theirs
# from install()).
set(idquery_directory_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${idquery_directory_permissions})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${idquery_directory_permissions})
set(CPACK_IDQUERY_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The source archive (cpack --config CPackSourceConfig.cmake): the sources alone, under
# idquery-VERSION/, as git archive gives them; no build folder, package or editor file in it.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/obj-[^/]*/"
    "/_CPack_Packages/" "\\\\.deb$" "\\\\.swp$" "~$")
# The window's web page, made by the WebAssembly build (scripts/test-wasm.sh), when the build is
# given it: in /usr/share/idquery with the window on Linux, beside the programs on Windows.
set(IDQUERY_WEB_PAGE "" CACHE FILEPATH "build-wasm/js/idquery.html, shipped with the window")
if(IDQUERY_WEB_PAGE AND IDQUERY_BUILD_GUI)
  if(WIN32)
    install(FILES ${IDQUERY_WEB_PAGE} DESTINATION . COMPONENT gui)
  else()
    install(FILES ${IDQUERY_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/idquery COMPONENT gui)
  endif()
endif()
if(WIN32)
  # Only here: CPack would put a summary in front of every Debian package's own synopsis.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Checks mainland-China resident identity numbers")
  # One archive and one installer with everything: the components are the Debian packages'.
  set(CPACK_MONOLITHIC_INSTALL ON)
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
  include(CPack)
  return()
endif()

# Man pages and the Debian changelog are installed compressed, without name or time stamp.
set(idquery_compressed_docs)
function(idquery_compress source name)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source} VERBATIM)
  set(idquery_compressed_docs ${idquery_compressed_docs} ${copy}.gz PARENT_SCOPE)
endfunction()
idquery_compress(${PROJECT_SOURCE_DIR}/debian/changelog changelog)
idquery_compress(${CMAKE_CURRENT_LIST_DIR}/man/idquery-cli.1 idquery-cli.1)

# The icon at other sizes, from the drawing MAINICON comes from.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(idquery_draw_icon ${PROJECT_SOURCE_DIR}/ui/icon/draw_icon.py)
set(idquery_icons)
foreach(icon idquery-32.png idquery-32.ico idquery-48.png idquery.svg)
  string(REGEX MATCH "[0-9]+" size ${icon})
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/packaging/${icon}
    COMMAND Python3::Interpreter ${idquery_draw_icon} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${icon} ${size}
    DEPENDS ${idquery_draw_icon} VERBATIM)
  list(APPEND idquery_icons ${CMAKE_CURRENT_BINARY_DIR}/packaging/${icon})
endforeach()
if(IDQUERY_BUILD_TESTS)
  foreach(committed MAINICON.png MAINICON.ico)
    string(REPLACE MAINICON idquery-32 drawn ${committed})
    add_test(NAME icon_${committed}_is_the_drawing
             COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_CURRENT_BINARY_DIR}/packaging/${drawn}
                     ${PROJECT_SOURCE_DIR}/ui/icon/${committed})
  endforeach()
endif()

if(IDQUERY_BUILD_GUI)
  idquery_compress(${CMAKE_CURRENT_LIST_DIR}/man/idquery.1 idquery.1)
endif()
add_custom_target(idquery_packaging ALL DEPENDS ${idquery_compressed_docs} ${idquery_icons})

# Every package's copyright and changelog, and the man page of a program's.
function(idquery_install_docs component package)
  install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(ARGN STREQUAL "WITH_MAN_PAGE")
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${package}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endif()
endfunction()

idquery_install_docs(cli idquery-cli WITH_MAN_PAGE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/bash-completion/idquery-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
idquery_install_docs(lib libidquery1)
idquery_install_docs(dev libidquery-dev)
if(IDQUERY_BUILD_PYTHON)
  idquery_install_docs(python python3-idquery)
endif()
if(IDQUERY_BUILD_DATABASES)
  idquery_install_docs(postgresql postgresql-${IDQUERY_PG_MAJOR}-idquery)
  idquery_install_docs(mariadb mariadb-plugin-idquery)
endif()
if(IDQUERY_BUILD_GUI)
  idquery_install_docs(gui idquery WITH_MAN_PAGE)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/idquery.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  # What software centres list of the window (AppStream), named by its component id.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/idquery.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.example.idquery.metainfo.xml
          COMPONENT gui)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/icon/MAINICON.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME idquery.png
          COMPONENT gui)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/idquery-48.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME idquery.png
          COMPONENT gui)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/idquery.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
endif()

# The packages' version is the changelog's.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog idquery_changelog_top LIMIT_COUNT 1)
if(NOT idquery_changelog_top MATCHES "^idquery \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog does not start with version ${PROJECT_VERSION}")
endif()
# The man pages' footers name the version too; their dates are ones man readers parse.
foreach(page idquery-cli idquery)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/man/${page}.1 idquery_man_title REGEX "^\\.TH ")
  if(NOT idquery_man_title MATCHES " \"idquery ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "packaging/man/${page}.1 does not name version ${PROJECT_VERSION}")
  endif()
endforeach()
file(READ ${CMAKE_CURRENT_LIST_DIR}/idquery.metainfo.xml idquery_metainfo)
if(NOT idquery_metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/idquery.metainfo.xml has no release ${PROJECT_VERSION}")
endif()
if(IDQUERY_BUILD_TESTS)
  find_program(IDQUERY_APPSTREAMCLI appstreamcli)
  if(IDQUERY_APPSTREAMCLI)
    add_test(NAME appstream_metainfo_valid
             COMMAND ${IDQUERY_APPSTREAMCLI} validate --no-net --pedantic
                     ${CMAKE_CURRENT_LIST_DIR}/idquery.metainfo.xml)
  else()
    idquery_test_left_out("appstreamcli is not installed: the AppStream check is left out")
  endif()
  if(EXISTS /usr/share/bash-completion/bash_completion)
    add_test(NAME bash_completion_matches_help
             COMMAND ${IDQUERY_BASH} ${PROJECT_SOURCE_DIR}/tests/packaging/completion.sh
                     $<TARGET_FILE:idquery-cli> ${CMAKE_CURRENT_LIST_DIR}/bash-completion/idquery-cli)
  else()
    idquery_test_left_out("bash-completion is not installed: the completion's check is left out")
  endif()
  find_program(IDQUERY_MANDOC mandoc)
  if(IDQUERY_MANDOC)
    add_test(NAME man_pages_lint COMMAND ${IDQUERY_MANDOC} -T lint -W warning
                                         ${CMAKE_CURRENT_LIST_DIR}/man/idquery-cli.1
                                         ${CMAKE_CURRENT_LIST_DIR}/man/idquery.1)
  else()
    idquery_test_left_out("mandoc is not installed: the man pages' check is left out")
  endif()
endif()

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli lib dev)
if(IDQUERY_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
if(IDQUERY_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
if(IDQUERY_BUILD_DATABASES)
  list(APPEND CPACK_COMPONENTS_ALL postgresql mariadb)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The members of a package are 0644 whatever the umask of whoever packs; Multi-Arch as in
# debian/control.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebPostBuild.cmake)
set(CPACK_IDQUERY_PYTHON ${Python3_EXECUTABLE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME idquery-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION "check mainland-China resident identity numbers in bulk
idquery-cli reads files of mainland-China resident identity numbers, one per
line, and answers each with whether its check character is right (ISO 7064
MOD 11-2), the holder's birth date and sex, and the place of household
registration, from a built-in table of administrative division codes
(GB/T 2260).
.
It writes one TSV, CSV or JSON line for every input line, in UTF-8 or GBK,
on as many threads as asked.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME idquery)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS idquery-cli)
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS qt6-translations-l10n)
# Library dependencies come from dpkg-shlibdeps; the window also needs a font with Chinese glyphs:
# WenQuanYi Micro Hei first (5 MB), whose strokes keep the result colours clear at 13 pixels, or
# a Song face (UMing, 21 MB), which draws the captions closest to the design but pale.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-arphic-uming | fonts-noto-cjk")
set(CPACK_COMPONENT_GUI_DESCRIPTION "window that checks a mainland-China resident identity number
idquery shows in one small window whether a typed mainland-China resident
identity number has the right check character (ISO 7064 MOD 11-2), the
holder's birth date and sex, and the province, prefecture and county of
household registration, from a built-in table of administrative division
codes (GB/T 2260). A 15-character number is first upgraded to 18 characters.
.
The batch tool for files of numbers is in the package idquery-cli.")
# The library: libidquery1 with the shared library alone, as Debian splits libraries, and
# libidquery-dev with what a program is built with. The symbols file says in which version each
# function came, so programs built against it depend on no newer library than they need.
set(CPACK_DEBIAN_LIB_PACKAGE_NAME libidquery1)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
# The ldconfig trigger, as Debian's own libraries have it (CPack 3.25 also writes the maintainer
# scripts that call ldconfig, which lintian warns of).
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/library/shlibs
    ${CMAKE_CURRENT_LIST_DIR}/library/symbols ${CMAKE_CURRENT_LIST_DIR}/library/triggers)
set(CPACK_COMPONENT_LIB_DESCRIPTION "library that checks mainland-China resident identity numbers
libidquery answers the query of a mainland-China resident identity number for
programs in C, C++ and any language that calls C: whether its check
character is right (ISO 7064 MOD 11-2), the holder's birth date and sex, and
the place of household registration, from a built-in table of administrative
division codes (GB/T 2260). Texts in UTF-8 or GBK; a batch call answers many
numbers on several threads.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libidquery-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DESCRIPTION "development files of the identity-number library
libidquery answers the query of a mainland-China resident identity number for
programs in C, C++ and any language that calls C: whether its check
character is right (ISO 7064 MOD 11-2), the holder's birth date and sex, and
the place of household registration, from a built-in table of administrative
division codes (GB/T 2260).
.
This package holds the C and C++ headers, the CMake package
(find_package(idquery)) and the pkg-config file.")
# The Python module for Debian's own Python 3.11, on the shared library of libidquery1.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-idquery)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON_DEPENDS lib)
# dpkg-shlibdeps finds libidquery.so.1 in the build, not among the installed packages; the
# dependency on it is the one on libidquery1 of the same version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
# For the Python it was built for, as dh_python3 writes it.
math(EXPR idquery_next_python_minor "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${idquery_next_python_minor}), python3:any")
# Byte-compiled on installing and cleaned on removing, as dh_python3 does.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/python/postinst
    ${CMAKE_CURRENT_LIST_DIR}/python/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pandas")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python module that checks mainland-China resident identity numbers
The module idquery answers the query of a mainland-China resident identity
number from Python: whether its check character is right (ISO 7064 MOD
11-2), the holder's birth date and sex, and the place of household
registration, from a built-in table of administrative division codes
(GB/T 2260). str in, str out; bytes in, bytes out (GBK).
.
query_many answers any iterable of numbers on several threads without the
GIL; query_frame answers a pandas Series as a DataFrame, and idquery.dask
a column of a Dask DataFrame on a cluster's workers.")
# The database extensions, on the shared library of libidquery1, as the Python module is; named as
# Debian names a PostgreSQL extension and a MariaDB server's plugin.
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_NAME postgresql-${IDQUERY_PG_MAJOR}-idquery)
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_SECTION database)
set(CPACK_COMPONENT_POSTGRESQL_DEPENDS lib)
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_DEPENDS postgresql-${IDQUERY_PG_MAJOR})
set(CPACK_COMPONENT_POSTGRESQL_DESCRIPTION "PostgreSQL extension that checks mainland-China resident identity numbers
The extension idquery (CREATE EXTENSION idquery) answers the query of a
mainland-China resident identity number inside PostgreSQL ${IDQUERY_PG_MAJOR}: whether its check
character is right (ISO 7064 MOD 11-2), the holder's birth date and sex, and
the place of household registration, from a built-in table of administrative
division codes (GB/T 2260), as a row of fields; whether a number could be
real; masking and finding numbers in text, and making numbers for test data.
It runs in parallel workers and in a database of any encoding.")
set(CPACK_DEBIAN_MARIADB_PACKAGE_NAME mariadb-plugin-idquery)
set(CPACK_DEBIAN_MARIADB_PACKAGE_SECTION database)
set(CPACK_COMPONENT_MARIADB_DEPENDS lib)
set(CPACK_DEBIAN_MARIADB_PACKAGE_DEPENDS mariadb-server)
set(CPACK_COMPONENT_MARIADB_DESCRIPTION "MariaDB functions that check mainland-China resident identity numbers
idquery_mysql.so gives MariaDB loadable functions (CREATE FUNCTION ... SONAME
'idquery_mysql.so') that answer the query of a mainland-China resident
identity number: whether its check character is right (ISO 7064 MOD 11-2),
the holder's birth date and sex, and the place of household registration,
from a built-in table of administrative division codes (GB/T 2260), as JSON;
the province and locality; whether a number could be real; and masking
numbers in text.")
include(CPack)
