# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS): the staged programs and DLL, stripped
# already, are signed.
file(GLOB_RECURSE idquery_signed "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.dll")
if(idquery_signed)
  execute_process(COMMAND sh ${CPACK_IDQUERY_SIGN} ${idquery_signed} COMMAND_ERROR_IS_FATAL ANY)
endif()
