# Run by cpack after it packs: the Debian packages' members get dpkg-deb's mode, 0644.
if(CPACK_PACKAGE_FILES MATCHES "\\.deb(;|$)")
  execute_process(COMMAND ${CPACK_IDQUERY_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.py
                          ${CPACK_PACKAGE_FILES} COMMAND_ERROR_IS_FATAL ANY)
endif()
