# Run by cpack after it packs the Debian packages: their members get dpkg-deb's mode, and the
# packages debian/control marks Multi-Arch get that field, which CPack cannot write.
if(CPACK_PACKAGE_FILES MATCHES "\\.deb(;|$)")
  execute_process(COMMAND ${CPACK_IDQUERY_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/deb_post_build.py
                          ${CPACK_IDQUERY_SOURCE_DIR}/debian/control ${CPACK_PACKAGE_FILES}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
