# Run by cpack after it packs: beside the NSIS installer, its winget manifest (in winget/ of the
# build folder, where cpack puts the installer from the temporary one named here), when
# the address the installer is to be published at is given (IDQUERY_WINGET_URL). There is no
# address without a release, so without one there is no manifest either.
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  if(NOT file MATCHES "\\.exe$")
    continue()
  endif()
  set(folder ${CPACK_IDQUERY_BINARY_DIR}/winget)
  file(REMOVE_RECURSE ${folder})
  if(NOT CPACK_IDQUERY_WINGET_URL)
    message(STATUS "No winget manifest: the installer's address (IDQUERY_WINGET_URL) is not given")
    continue()
  endif()
  execute_process(COMMAND ${CPACK_IDQUERY_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/winget_manifest.py
                          ${file} ${CPACK_IDQUERY_WINGET_URL} ${folder} ${CPACK_PACKAGE_VERSION}
                          ${CPACK_PACKAGE_VENDOR} MIT ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
