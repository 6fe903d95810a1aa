# The Windows programs as a portable archive (cd build-windows && cpack -G ZIP) and as an
# installer (cpack -G NSIS). The programs stand at the archive's top, beside a README for
# Windows users, the licence and the licences of the code linked into them.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
              ${CMAKE_CURRENT_LIST_DIR}/windows/THIRD-PARTY.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)

# The installer: both programs into Program Files\idquery, a Start-menu shortcut to the window
# under its caption, an uninstaller, and an entry in the list of installed programs. The script
# holds Chinese text, so the installer is a Unicode one, and a 64-bit one like the programs.
# The installer's own version resource, as the programs have one.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName idquery
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 CompanyName '${IDQUERY_VENDOR}'
VIAddVersionKey /LANG=1033 LegalCopyright '${IDQUERY_COPYRIGHT}'
VIAddVersionKey /LANG=1033 FileDescription 'idquery ${PROJECT_VERSION} installer'")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_PACKAGE_NAME idquery)
set(CPACK_NSIS_DISPLAY_NAME "idquery ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/ui/icon/MAINICON.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/ui/icon/MAINICON.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME idquery.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(IDQUERY_BUILD_GUI)
  # Start menu: the shortcut to idquery.exe, named by the window's caption; it takes the
  # program's own icon.
  set(CPACK_PACKAGE_EXECUTABLES "idquery;身份证信息查询软件")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
endif()
