; Kelvarine's Windows installer. scripts/windows-installer.sh builds it:
;   makensis -DVERSION=1.2.3 -DPUBLISHER=... -DSTAGE=<stage folder> -DFILES=<file lists> -DABOUT=<about.txt> \
;     -DOUTFILE=<setup.exe> kelvarine.nsi
; STAGE is the folder that ships; FILES holds the macros KelvarineInstallFiles, KelvarineUninstallFiles,
; KelvarineUninstallFolders and KelvarineRunningFiles that the script writes from it, so the uninstaller removes
; exactly the files the installer wrote; ABOUT is the text of the first page (what is installed, on what terms).
;
; Neither the installer nor the uninstaller changes anything while the game runs from the folder: Windows would
; refuse to replace or remove its program and DLLs, and leave a half-done install or uninstall behind.
; Interactively they ask the player to close the game (Retry) or to stop (Cancel); silently they end with exit
; status 2.
;
; Per machine (into $PROGRAMFILES64\Kelvarine, entry in HKLM) or per user (into $LOCALAPPDATA\Programs\Kelvarine,
; entry in HKCU): the installer asks, /ALLUSERS or /CURRENTUSER choose on the command line, and without either
; an administrator installs per machine. /S installs silently, /D=FOLDER sets the folder.

!ifndef VERSION | PUBLISHER | STAGE | FILES | ABOUT | OUTFILE
  !error "VERSION, PUBLISHER, STAGE, FILES, ABOUT and OUTFILE come from scripts/windows-installer.sh"
!endif

Unicode true
; A 64-bit installer: it sees the 64-bit Program Files and registry, and runs where only 64-bit programs do.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Kelvarine"
!define UNINST_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINST_KEY "${UNINST_LIST}\${APP}"

; The pages and the title bar name the version; the line above the buttons names the game.
Name "${APP} ${VERSION}"
BrandingText "${APP} ${VERSION}"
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

; The first page says what is installed and on what terms; there is nothing to agree to, so its button goes on.
!define MUI_PAGE_HEADER_TEXT "About ${APP} ${VERSION}"
!define MUI_PAGE_HEADER_SUBTEXT "What is installed, and on what terms."
!define MUI_LICENSEPAGE_TEXT_TOP "Kelvarine, the libraries it uses, and their terms:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The full licence texts are installed in the licences folder. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${ABOUT}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The finish page offers to start the game.
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvarine.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- A running game. Windows lets no one open a running program's file, or a DLL it has loaded, for writing:
; the game and its keeper hold kelvarine.exe and the DLLs so while they run. $0 receives the first of the game's
; files in $INSTDIR that cannot be opened so, "" when none.
!macro KelvarineCheckFile NAME
  ${If} $0 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    FileOpen $1 "$INSTDIR\${NAME}" a
    ${If} ${Errors}
      StrCpy $0 "${NAME}"
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
!macroend

; Goes on once the game no longer runs from $INSTDIR. Until then the player closes it and retries, or cancels;
; silently (/S) the run ends with exit status 2 at once. WHAT names the run ("installed", "removed").
!macro KelvarineWaitForTheGame WHAT
  ${Do}
    StrCpy $0 ""
    !insertmacro KelvarineRunningFiles KelvarineCheckFile
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
    DetailPrint "Kelvarine is running from $INSTDIR ($0 is in use)."
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kelvarine is running from $INSTDIR, so it cannot be ${WHAT} now.$\r$\n$\r$\nClose the game, then choose Retry. Cancel changes nothing." /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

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
  !insertmacro KelvarineWaitForTheGame "installed"
  StrCpy $MadeFolder ""
  StrCpy $1 "$INSTDIR"
  ${Do}
    ${If} ${FileExists} "$1\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $MadeFolder $1
    ${GetParent} $1 $1
  ${LoopUntil} $1 == ""
  ; A file Windows refused to replace (the game started again since the check) makes the run a failure.
  ClearErrors
  !insertmacro KelvarineInstallFiles
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "Some of Kelvarine's files could not be replaced: close the game and run this setup again."
  ${EndIf}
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
  !insertmacro KelvarineWaitForTheGame "removed"
FunctionEnd

Section "Uninstall"
  ; File by file, then the folders if they are empty: anything a player put in the folder stays. Should a file
  ; stay (the game started again since the check), the uninstaller, the entry and the shortcut stay too, so the
  ; player can try again, and the run is a failure.
  ClearErrors
  !insertmacro KelvarineUninstallFiles
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "Some of Kelvarine's files could not be removed: close the game and uninstall it again."
  ${EndIf}
  !insertmacro KelvarineUninstallFolders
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
