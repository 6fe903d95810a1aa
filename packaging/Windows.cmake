# The Windows programs as a portable archive: cd build-windows && cpack -G ZIP. The programs
# stand at the archive's top, beside a README for Windows users.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
