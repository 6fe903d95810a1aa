; What the installer adds to the script CPack writes, in English and Chinese: the question when
; an older version is installed, the option to put idquery-cli on the PATH, and its undoing; the
; rest of the installed programs' entry.
!include FileFunc.nsh

LangString IdqueryAlreadyInstalled ${LANG_ENGLISH} "idquery is already installed.$\n$\nUninstall the old version before installing the new one?"
LangString IdqueryAlreadyInstalled ${LANG_SIMPCHINESE} "已经安装了 idquery。$\n$\n安装新版本之前，先卸载旧版本吗？"
LangString IdqueryAddToPath ${LANG_ENGLISH} "Add idquery-cli to every user's PATH"
LangString IdqueryAddToPath ${LANG_SIMPCHINESE} "将 idquery-cli 加入所有用户的 PATH"
LangString IdqueryPathTooLong ${LANG_ENGLISH} "PATH is too long to be changed: idquery-cli was not added to it."
LangString IdqueryPathTooLong ${LANG_SIMPCHINESE} "PATH 过长，无法修改：未将 idquery-cli 加入其中。"

!define IdqueryUninstallKey "Software\Microsoft\Windows\CurrentVersion\Uninstall\idquery"

; The programs' folder on the PATH of every user; the uninstaller takes it off again.
Function IdqueryAddToPath
  StrCpy $ADD_TO_PATH_ALL_USERS "1"
  Push $INSTDIR
  Call AddToPath
  WriteRegStr SHCTX "${IdqueryUninstallKey}" "IdqueryOnPath" "1"
FunctionEnd

; The entry in the list of installed programs also names the folder, the size and the way to
; uninstall without questions, as Windows' own tools read them.
Function IdqueryListEntry
  WriteRegStr SHCTX "${IdqueryUninstallKey}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${IdqueryUninstallKey}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${IdqueryUninstallKey}" "EstimatedSize" $0
FunctionEnd

; /PATH on the command line does the same, for a silent install (/S /PATH).
Function IdqueryPathFromCommandLine
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  IfErrors +2
  Call IdqueryAddToPath
FunctionEnd

Function un.IdqueryRemoveFromPath
  ReadRegStr $0 SHCTX "${IdqueryUninstallKey}" "IdqueryOnPath"
  StrCmp $0 "1" 0 notOnPath
  StrCpy $ADD_TO_PATH_ALL_USERS "1"
  Push $INSTDIR
  Call un.RemoveFromPath
  notOnPath:
FunctionEnd
