; The Windows installer, in Russian: a per-user install (no administrator
; rights) into the user's programs folder, a Start-menu shortcut, and an
; uninstaller that Windows lists under installed apps and that removes every
; file installed. Built by tools/windows/build, which defines VERSION, STAGE
; (the portable folder), FILES (the list of its files to remove), ICON and
; OUTFILE.

; A 64-bit installer for a 64-bit program (it also runs where 32-bit support is absent).
Target amd64-unicode
!include MUI2.nsh
!include LogicLib.nsh

Name "Quorvane"
OutFile "${OUTFILE}"
BrandingText "Quorvane ${VERSION}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quorvane"
SetCompressor /SOLID lzma

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "Quorvane"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Quorvane"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "The Quorvane developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE MakeInstallFolderOwn
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Sets $0 to 1 when $INSTDIR may take Quorvane's files: it does not exist
; yet, it is empty, or it is where Quorvane was installed before; else to 0.
Function IsOwnFolder
  StrCpy $0 1
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 == $INSTDIR
    Return
  ${EndIf}
  ClearErrors
  FindFirst $2 $3 "$INSTDIR\*.*"
  ${DoUntil} ${Errors}
    ${If} $3 != "."
    ${AndIf} $3 != ".."
      StrCpy $0 0
      ${Break}
    ${EndIf}
    FindNext $2 $3
  ${Loop}
  FindClose $2
FunctionEnd

; Quorvane goes only into a folder of its own: a chosen folder that holds
; other files gets "\Quorvane" appended, as other installers do, so that
; installing never overwrites, and uninstalling never deletes, a file that
; is not Quorvane's.
Function MakeInstallFolderOwn
  ${Do}
    Call IsOwnFolder
    ${If} $0 == 1
      ${Break}
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\Quorvane"
  ${Loop}
FunctionEnd

Section "Quorvane"
  ; Also for a silent install into a folder given with /D=.
  Call MakeInstallFolderOwn
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\quorvane.exe" "" "$INSTDIR\quorvane.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quorvane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorvane.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
