# The Windows programs as a portable archive (cd build-windows && cpack -G ZIP) and as an
# installer (cpack -G NSIS). The programs stand at the archive's top, beside a README for
# Windows users, the licence and the licences of the code linked into them.
# Every text with CR LF line ends, as Windows editors show them: the licence converted from LF.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/windows/LICENSE @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${CMAKE_BINARY_DIR}/windows/LICENSE
              ${CMAKE_CURRENT_LIST_DIR}/windows/THIRD-PARTY.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)

# Signing: with a certificate and its key given (PEM files; cache variables, or the environment's
# IDQUERY_SIGN_CERT and IDQUERY_SIGN_KEY), the programs, idquery.dll, the installer, its
# uninstaller and the MSI are signed with osslsigncode (windows/sign.sh). No key is kept here.
set(IDQUERY_SIGN_CERT "$ENV{IDQUERY_SIGN_CERT}" CACHE FILEPATH
    "Certificate (PEM) to sign the Windows programs and installers with; empty: unsigned")
set(IDQUERY_SIGN_KEY "$ENV{IDQUERY_SIGN_KEY}" CACHE FILEPATH "The private key (PEM) of IDQUERY_SIGN_CERT")
set(idquery_sign)
if(IDQUERY_SIGN_CERT)
  find_program(IDQUERY_OSSLSIGNCODE osslsigncode REQUIRED)
  set(idquery_sign ${CMAKE_CURRENT_LIST_DIR}/windows/sign.sh ${IDQUERY_SIGN_CERT} ${IDQUERY_SIGN_KEY})
  set(CPACK_IDQUERY_SIGN ${idquery_sign})
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/SignStaged.cmake)
  # makensis runs these through the shell on the installer it wrote and on the uninstaller (%1,
  # in the build folder).
  string(JOIN " " idquery_sign_command sh ${idquery_sign})
  set(idquery_nsis_signing "
!finalize '${idquery_sign_command} %1'
!uninstfinalize '${idquery_sign_command} %1'")
endif()

# The installer: both programs into Program Files\idquery, a Start-menu shortcut to the window
# under its caption, an uninstaller, and an entry in the list of installed programs. The script
# holds Chinese text, so the installer is a Unicode one, and a 64-bit one like the programs.
# The installer's own version resource, as the programs have one.
# No file's time is stored in it (SetDateSave off): installed files get the time of installing,
# and two builds of the same sources give the same installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
SetDateSave off
VIProductVersion ${PROJECT_VERSION}.0
VIFileVersion ${PROJECT_VERSION}.0
VIAddVersionKey /LANG=1033 ProductName idquery
VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
VIAddVersionKey /LANG=1033 CompanyName '${IDQUERY_VENDOR}'
VIAddVersionKey /LANG=1033 LegalCopyright '${IDQUERY_COPYRIGHT}'
VIAddVersionKey /LANG=1033 FileDescription 'idquery ${PROJECT_VERSION} installer'${idquery_nsis_signing}")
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

# The installer's winget manifest (windows/WingetManifest.cmake), beside it in winget/, when the
# address it will be published at is given at release time: there is no address before that.
set(IDQUERY_WINGET_URL "" CACHE STRING
    "The https address the NSIS installer is published at, for its winget manifest; empty: no manifest")
set(CPACK_IDQUERY_WINGET_URL ${IDQUERY_WINGET_URL})
set(CPACK_IDQUERY_PYTHON ${Python3_EXECUTABLE})
set(CPACK_IDQUERY_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/WingetManifest.cmake)

# CPack's own script, with the installer's additions (windows/installer.nsh): its one English
# question in the language of the pages, the option to put idquery-cli on the PATH (a box on the
# last page, or /PATH), and no empty key of ours left in the registry after uninstalling.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in idquery_nsis)
function(idquery_nsis_replace old new)
  string(FIND "${idquery_nsis}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS script has changed: no \"${old}\" in it")
  endif()
  string(REPLACE "${old}" "${new}" idquery_nsis "${idquery_nsis}")
  set(idquery_nsis "${idquery_nsis}" PARENT_SCOPE)
endfunction()
idquery_nsis_replace(
  "\"@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\\n$\\nDo you want to uninstall the old version before installing the new one?\""
  "$(IdqueryAlreadyInstalled)")
idquery_nsis_replace("\"Warning! PATH too long installer unable to modify PATH!\""
                     "$(IdqueryPathTooLong)")
idquery_nsis_replace("  !insertmacro MUI_LANGUAGE \"Welsh\"\n"
  "  !insertmacro MUI_LANGUAGE \"Welsh\"\n!include /CHARSET=UTF8 \"${CMAKE_CURRENT_LIST_DIR}/windows/installer.nsh\"\n")
idquery_nsis_replace(
  "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n"
  "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n")
file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${idquery_nsis}")
list(PREPEND CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis)
string(APPEND CPACK_NSIS_DEFINES "
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT $(IdqueryAddToPath)
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION IdqueryAddToPath")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call IdqueryPathFromCommandLine
Call IdqueryListEntry")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.IdqueryRemoveFromPath")

# The MSI for managed PCs (cmake --build build-windows --target msi), from windows/idquery.wxs
# with msitools' wixl, from a stripped install of the build. wixl leaves the database without a
# code page and drops the shortcut's Chinese name, so both are set afterwards with msibuild.
# The same sources give the same MSI (windows/msi_stamp.py): the product code is named by the
# version and what the package holds, the package code by the finished database, and every time
# in it is SOURCE_DATE_EPOCH, as cpack takes it.
find_program(IDQUERY_WIXL wixl)
find_program(IDQUERY_MSIBUILD msibuild)
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import olefile" RESULT_VARIABLE idquery_no_olefile
                OUTPUT_QUIET ERROR_QUIET)
if(IDQUERY_WIXL AND IDQUERY_MSIBUILD AND idquery_no_olefile EQUAL 0 AND TARGET idquery)
  set(IDQUERY_MSI ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.msi)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/windows/idquery.wxs idquery_upgrade_code REGEX "UpgradeCode=")
  string(REGEX REPLACE ".*UpgradeCode=\"([-0-9A-F]+)\".*" "\\1" idquery_upgrade_code "${idquery_upgrade_code}")
  set(stage ${CMAKE_BINARY_DIR}/msi)
  # The web page is installed with the window when the build is given it (Packaging.cmake).
  if(IDQUERY_WEB_PAGE AND IDQUERY_BUILD_GUI)
    set(idquery_msi_web_page yes)
  else()
    set(idquery_msi_web_page no)
  endif()
  set(idquery_msi_stamp ${CMAKE_CURRENT_LIST_DIR}/windows/msi_stamp.py)
  set(idquery_with_source_date_epoch ${CMAKE_COMMAND} -DCPACK_IDQUERY_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -P ${CMAKE_CURRENT_LIST_DIR}/windows/WithSourceDateEpoch.cmake --)
  # What goes into the package besides the staged files: the tables and the steps below.
  set(idquery_msi_sources ${CMAKE_CURRENT_LIST_DIR}/windows/_ForceCodepage.idt
      ${CMAKE_CURRENT_LIST_DIR}/windows/Environment.idt ${CMAKE_CURRENT_LIST_DIR}/windows/Condition.idt
      ${CMAKE_CURRENT_LIST_FILE})
  set(idquery_sign_staged)
  set(idquery_sign_msi)
  if(idquery_sign)
    set(idquery_sign_staged COMMAND sh ${idquery_sign} ${stage}/idquery.exe ${stage}/idquery-cli.exe
                            ${stage}/idquery.dll)
    set(idquery_sign_msi COMMAND sh ${idquery_sign} ${IDQUERY_MSI})
  endif()
  # Made anew on every build of the target: its times follow the last commit, which no file
  # dependency sees change.
  add_custom_target(msi BYPRODUCTS ${IDQUERY_MSI}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    # strip writes the time into a PE header unless SOURCE_DATE_EPOCH names one: that of the link.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
            ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/windows/idquery.wxs
            ${PROJECT_SOURCE_DIR}/ui/icon/MAINICON.ico ${stage}
    ${idquery_sign_staged}
    COMMAND ${idquery_with_source_date_epoch} ${Python3_EXECUTABLE} -B ${idquery_msi_stamp} codes
            ${stage} ${PROJECT_VERSION} ${idquery_upgrade_code} ${stage}/build.wxi ${idquery_msi_sources}
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
            ${IDQUERY_WIXL} -a x64 -D Version=${PROJECT_VERSION} -D WebPage=${idquery_msi_web_page}
            -o ${IDQUERY_MSI} idquery.wxs
    # Another build of the same version (a new product code) replaces it, not installs beside it:
    # the upgrade row takes that version in (msidbUpgradeAttributesVersionMaxInclusive, 0x200).
    # Its attributes are part of its key, so it is written anew.
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -q
            "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -q
            "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${idquery_upgrade_code}}', '${PROJECT_VERSION}', 513, 'WIX_UPGRADE_DETECTED')"
    # The PATH entry of ADDTOPATH=1, with the actions that write and remove it.
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -i ${CMAKE_CURRENT_LIST_DIR}/windows/Environment.idt
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -i ${CMAKE_CURRENT_LIST_DIR}/windows/Condition.idt
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -q
            "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -q
            "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -i ${CMAKE_CURRENT_LIST_DIR}/windows/_ForceCodepage.idt
    COMMAND ${IDQUERY_MSIBUILD} ${IDQUERY_MSI} -q
            "UPDATE `Shortcut` SET `Name` = '身份证信息查询软件' WHERE `Shortcut` = 'WindowShortcut'"
    COMMAND ${idquery_with_source_date_epoch} ${Python3_EXECUTABLE} -B ${idquery_msi_stamp} summary
            ${IDQUERY_MSI}
    ${idquery_sign_msi}
    VERBATIM)
  add_dependencies(msi idquery idquery-cli idquery_library)
  if(IDQUERY_BUILD_TESTS)
    add_test(NAME msi_product_codes
             COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/windows/msi_codes.py
                     ${idquery_msi_stamp} ${CMAKE_CURRENT_LIST_DIR}/windows/idquery.wxs)
  endif()
endif()
