; Kelvarine's Windows installer. scripts/windows-installer.sh builds it:
;   makensis -DVERSION=1.2.3 -DPUBLISHER=... -DSTAGE=<stage folder> -DFILES=<file lists> -DOUTFILE=<setup.exe> kelvarine.nsi
; STAGE is the folder that ships; FILES holds the macros KelvarineInstallFiles and KelvarineUninstallFiles that
; the script writes from it, so the uninstaller removes exactly the files the installer wrote.
;
; Per machine (into $PROGRAMFILES64\Kelvarine, entry in HKLM) or per user (into $LOCALAPPDATA\Programs\Kelvarine,
; entry in HKCU): the installer asks, /ALLUSERS or /CURRENTUSER choose on the command line, and without either
; an administrator installs per machine. /S installs silently, /D=FOLDER sets the folder.

!ifndef VERSION | PUBLISHER | STAGE | FILES | OUTFILE
  !error "VERSION, PUBLISHER, STAGE, FILES and OUTFILE come from scripts/windows-installer.sh"
!endif

Unicode true
; A 64-bit installer: it sees the 64-bit Program Files and registry, and runs where only 64-bit programs do.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Kelvarine"
!define UNINST_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINST_KEY "${UNINST_LIST}\${APP}"

Name "${APP}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_USE_PROGRAMFILES64
; A second run starts from the mode and folder of the install already there.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include "${FILES}"

!define MUI_ICON "${STAGE}/kelvarine.ico"
!define MUI_UNICON "${STAGE}/kelvarine.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${STAGE}/licences/kelvarine.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var CommandLineFolder

Function .onInit
  ; /D=FOLDER has set $INSTDIR already; the mode's default folder must not replace it.
  StrCpy $CommandLineFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
FunctionEnd

Var MadeFolder

Section "${APP}"
  SectionIn RO
  ; The highest folder on the way to $INSTDIR that is not there yet ($LOCALAPPDATA\Programs on a new account, say):
  ; the uninstaller removes the folders up to it again, those that are empty.
  StrCpy $MadeFolder ""
  StrCpy $1 "$INSTDIR"
  ${Do}
    ${If} ${FileExists} "$1\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $MadeFolder $1
    ${GetParent} $1 $1
  ${LoopUntil} $1 == ""
  !insertmacro KelvarineInstallFiles
  ; The shortcut starts the game in the folder SetOutPath names: the game reads its images and sounds from there.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\kelvarine.exe" "" "$INSTDIR\kelvarine.ico" 0 \
    SW_SHOWNORMAL "" "A first-person walk through one textured room"

  ; The entry in the list of installed programs, in HKLM per machine and HKCU per user (SHCTX follows the mode).
  ; Whether the list's own key is there yet (HKCU's is not on a new account): the uninstaller removes it again
  ; if this installer made it and it is empty then.
  ClearErrors
  EnumRegKey $1 SHCTX "${UNINST_LIST}" 0
  ${If} ${Errors}
    WriteRegDWORD SHCTX "${UNINST_KEY}" "InstallerMadeListKey" 1
  ${EndIf}
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\kelvarine.ico"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ${If} $MadeFolder != ""
    WriteRegStr SHCTX "${UNINST_KEY}" "InstallerMadeFolder" "$MadeFolder"
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ; The uninstaller belongs to the install in its own folder: per machine when HKLM's entry names that folder,
  ; per user otherwise, whoever runs it.
  ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; File by file, then the folders if they are empty: anything a player put in the folder stays.
  !insertmacro KelvarineUninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegStr $1 SHCTX "${UNINST_KEY}" "InstallerMadeFolder"
  StrCpy $2 "$INSTDIR"
  ${If} $1 != ""
    ${DoUntil} $2 == $1
      ${GetParent} $2 $2
      ${If} $2 == ""
        ${ExitDo}
      ${EndIf}
      RMDir $2
    ${Loop}
  ${EndIf}
  Delete "$SMPROGRAMS\${APP}.lnk"
  ReadRegDWORD $3 SHCTX "${UNINST_KEY}" "InstallerMadeListKey"
  DeleteRegKey SHCTX "${UNINST_KEY}"
  ${If} $3 == 1
    DeleteRegKey /ifempty SHCTX "${UNINST_LIST}"
  ${EndIf}
SectionEnd
