; The installer of Kolumbra for Windows, made by tools/windows/package.sh with makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DICON=kolumbra.ico -DOUTFILE=setup.exe installer.nsi
; It puts the program in Program Files, an entry in the Start menu and an uninstaller, which
; Settings > Apps lists. /S installs (and the uninstaller removes) without asking.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Kolumbra ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Kolumbra"
InstallDirRegKey HKLM "Software\Kolumbra" "InstallDir"
BrandingText "Kolumbra ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolumbra"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Kolumbra"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Kolumbra ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "See LICENSE.txt"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${STAGE}\LICENSE.txt"

Section "Kolumbra"
    SetRegView 64
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}\kolumbra.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Kolumbra.lnk" "$INSTDIR\kolumbra.exe" "" "$INSTDIR\kolumbra.exe" 0
    WriteRegStr HKLM "Software\Kolumbra" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kolumbra"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kolumbra.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Kolumbra developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings the window keeps for each user (%APPDATA%\Kolumbra) are the user's and stay.
Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    Delete "$SMPROGRAMS\Kolumbra.lnk"
    Delete "$INSTDIR\kolumbra.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Kolumbra"
SectionEnd
