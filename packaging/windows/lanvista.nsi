; The Windows installer: the programs into Program Files\Lanvista, the dialog in the Start
; menu, lanvista-cli's folder on PATH (an option, on by default), an inbound firewall rule for
; UDP port 27700 for each program, an uninstaller registered with Windows. /S installs and
; uninstalls silently. /CurrentUser installs for the user alone, without administrator
; rights: into %LOCALAPPDATA%\Programs\Lanvista, registered and on PATH under HKCU, and
; without the firewall rule, which only an administrator can add (the finish page says so). A second install, of the same or a newer version, goes into the folder
; of the one already there, whatever /D says, so that there is never an unregistered copy.
; makensis is given VERSION, OUTFILE, LICENSE (the licence text, CRLF) and PROGRAMS (an
; include file that CMake writes with macros over the programs; the dialog's also sets DIALOG,
; the command-line tool's CLI).

; A 64-bit installer for the 64-bit programs (and Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
; Administrators are asked to elevate; a standard user runs it as is, for /CurrentUser.
RequestExecutionLevel highest

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"
!include "${PROGRAMS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lanvista"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define FIREWALL_RULE "Lanvista (UDP 27700)"
; How long a silent install or uninstall waits for a running Lanvista to end.
!define WAIT_SECONDS 60
!define /math PATH_ROOM ${NSIS_MAX_STRLEN} - 1

Name "Lanvista ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lanvista"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Lanvista"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Lanvista installer"
VIAddVersionKey "CompanyName" "The Lanvista developers"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

; The folder of an install that is already there, or empty.
Var Existing
; 1 for a per-user install; the hive is then HKCU (SHCTX follows SetShellVarContext).
Var PerUser
Var EnvironmentKey
; The finish page's text, with a word about the firewall rule where it could not be added.
Var FinishText

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!ifdef CLI
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!endif
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWhenInstalled
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef DIALOG
!define MUI_FINISHPAGE_RUN "$INSTDIR\${DIALOG}"
!define MUI_FINISHPAGE_RUN_TEXT "Start Lanvista"
!endif
!define MUI_FINISHPAGE_TEXT "$FinishText"
; room for the firewall note and its command
!define MUI_FINISHPAGE_TEXT_LARGE
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"


; PATH's entries are kept as they are, empty ones too; only those naming the folder (with or
; without a closing backslash, in any case) are taken out.
;   in: $R9 the PATH value, $R8 the folder; out: $R9 without the folder's entries
!macro PathWithoutFunction UN
Function ${UN}PathWithout
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  StrCpy $R0 ""
  StrCpy $R1 ""
  StrCpy $R2 0
  StrLen $R3 $R9
  StrCpy $R5 0
  ${Do}
    StrCpy $R4 $R9 1 $R2
    ${If} $R2 == $R3
    ${OrIf} $R4 == ";"
      ${If} $R1 != $R8
      ${AndIf} $R1 != "$R8\"
        ${If} $R5 == 0
          StrCpy $R0 $R1
          StrCpy $R5 1
        ${Else}
          StrCpy $R0 "$R0;$R1"
        ${EndIf}
      ${EndIf}
      StrCpy $R1 ""
    ${Else}
      StrCpy $R1 "$R1$R4"
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${LoopUntil} $R2 > $R3
  StrCpy $R9 $R0
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro PathWithoutFunction ""
!insertmacro PathWithoutFunction "un."

; Adds the folder to PATH, the machine's or the user's ($R7 1), or takes it out ($R7 0). PATH is changed only
; when all of it was read: NSIS strings hold ${NSIS_MAX_STRLEN} characters, and a value that
; is longer reads as empty or cut, so writing it back would lose the rest of PATH.
!macro SetPathFunction UN
Function ${UN}SetPath
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R8
  Push $R9
  StrCpy $R8 $INSTDIR
  ClearErrors
  ReadRegStr $R9 SHCTX $EnvironmentKey "Path"
  StrCpy $R5 0
  ${If} ${Errors}
    ; unreadable only when it is there: a user often has no Path of their own
    StrCpy $R4 0
    ${Do}
      ClearErrors
      EnumRegValue $R3 SHCTX $EnvironmentKey $R4
      ${If} ${Errors}
      ${OrIf} $R3 == ""
        ${Break}
      ${EndIf}
      ${If} $R3 == "Path"
        StrCpy $R5 1
        ${Break}
      ${EndIf}
      IntOp $R4 $R4 + 1
    ${Loop}
  ${EndIf}
  ; the value, a ";" and the folder must fit, short of a full string (which may be cut)
  StrLen $R6 "$R9;$R8"
  ${If} $R5 == 1
  ${OrIf} $R6 >= ${PATH_ROOM}
    DetailPrint "PATH left as it is: it could not be read whole."
    MessageBox MB_OK|MB_ICONEXCLAMATION "The installer could not read all of PATH and left it as it is. Add or remove $INSTDIR yourself." /SD IDOK
  ${Else}
    StrCpy $R6 $R9
    Call ${UN}PathWithout
    ${If} $R7 == 1
      ${If} $R9 != $R6
        StrCpy $R9 $R6
      ${ElseIf} $R9 == ""
        StrCpy $R9 $R8
      ${Else}
        StrCpy $R9 "$R9;$R8"
      ${EndIf}
    ${EndIf}
    ${If} $R9 != $R6
      ${If} $R9 == ""
        DeleteRegValue SHCTX $EnvironmentKey "Path"
      ${Else}
        WriteRegExpandStr SHCTX $EnvironmentKey "Path" $R9
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
  Pop $R9
  Pop $R8
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
FunctionEnd
!macroend
!insertmacro SetPathFunction ""
!insertmacro SetPathFunction "un."

; Sets $R0 to the program that is running from the folder (Windows refuses to open a running
; program's file for writing), or to "" when none is.
!macro InUseCheck FILE
  ${If} ${FileExists} "$INSTDIR\${FILE}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${FILE}" a
    ${If} ${Errors}
      StrCpy $R0 "${FILE}"
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend

; Waits until no program of the folder runs: asks the user, or, when silent, waits up to
; ${WAIT_SECONDS} s. Lanvista is not closed for them: it may be in the middle of a firmware
; download. $R0 is the program still running when the user or the time gave up, else "".
!macro WaitUntilClosedFunction UN
Function ${UN}WaitUntilClosed
  Push $R1
  StrCpy $R1 0
  ${Do}
    StrCpy $R0 ""
    !insertmacro ForEachProgram InUseCheck
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      ${If} $R1 >= ${WAIT_SECONDS}
        ${Break}
      ${EndIf}
      Sleep 1000
      IntOp $R1 $R1 + 1
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R0 is running from $INSTDIR. Close it, then choose Retry." IDRETRY +2
      ${Break}
    ${EndIf}
  ${Loop}
  ${If} $R0 != ""
    DetailPrint "$R0 is still running from $INSTDIR: nothing was changed."
  ${EndIf}
  Pop $R1
FunctionEnd
!macroend
!insertmacro WaitUntilClosedFunction ""
!insertmacro WaitUntilClosedFunction "un."

; netsh is called by its full path: an elevated installer does not search PATH for it. The
; rule of an earlier install of the same program goes first, so an upgrade leaves one.
!macro AllowProgram FILE
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${FIREWALL_RULE}" program="$INSTDIR\${FILE}"'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${FIREWALL_RULE}" dir=in action=allow protocol=UDP localport=27700 program="$INSTDIR\${FILE}" profile=any enable=yes'
  Pop $0
  ${If} $0 != 0
    StrCpy $R2 "$R2 ${FILE}"
  ${EndIf}
!macroend
!macro DenyProgram FILE
  nsExec::ExecToLog '"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${FIREWALL_RULE}" program="$INSTDIR\${FILE}"'
  Pop $0
!macroend

; A 64-bit program: its registry view and its Program Files, for every user, or the user's own
; programs folder for /CurrentUser (or a standard user who agrees to it). The folder of an
; existing install wins: from InstallLocation, or else from where UninstallString points.
Function .onInit
  SetRegView 64
  StrCpy $PerUser 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${IfNot} ${Errors}
    StrCpy $PerUser 1
  ${Else}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_YESNO|MB_ICONQUESTION "Installing Lanvista for every user of this computer needs administrator rights. Install it for you alone?" /SD IDNO IDYES +3
      ; ERROR_ELEVATION_REQUIRED: nothing was installed
      SetErrorLevel 740
      Quit
      StrCpy $PerUser 1
    ${EndIf}
  ${EndIf}
  ${If} $PerUser == 1
    SetShellVarContext current
    StrCpy $EnvironmentKey "Environment"
    ; /D= given stays; only the default folder moves
    ${If} $INSTDIR == "$PROGRAMFILES64\Lanvista"
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Lanvista"
    ${EndIf}
  ${Else}
    SetShellVarContext all
    StrCpy $EnvironmentKey "${ENVIRONMENT_KEY}"
  ${EndIf}
  StrCpy $FinishText "$(MUI_TEXT_FINISH_INFO_TEXT)"
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "UninstallString"
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 "" 1
      StrCpy $2 0
      ${Do}
        StrCpy $1 $0 1 $2
        ${IfThen} $1 == '"' ${|} ${Break} ${|}
        ${IfThen} $1 == "" ${|} ${Break} ${|}
        IntOp $2 $2 + 1
      ${Loop}
      StrCpy $0 $0 $2
    ${EndIf}
    ${GetParent} $0 $0
  ${EndIf}
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    StrCpy $INSTDIR $0
    StrCpy $Existing $0
  ${EndIf}
FunctionEnd

Function SkipFolderWhenInstalled
  ${If} $Existing != ""
    Abort
  ${EndIf}
FunctionEnd

; A per-user install is the one the user's own uninstall entry points at.
Function un.onInit
  SetRegView 64
  StrCpy $PerUser 0
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $PerUser 1
  ${EndIf}
  ${If} $PerUser == 1
    SetShellVarContext current
    StrCpy $EnvironmentKey "Environment"
  ${Else}
    SetShellVarContext all
    StrCpy $EnvironmentKey "${ENVIRONMENT_KEY}"
  ${EndIf}
FunctionEnd

Section "Lanvista" SectionPrograms
  SectionIn RO
  Call WaitUntilClosed
  ${If} $R0 != ""
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  !insertmacro InstallPrograms
  WriteUninstaller "$INSTDIR\uninstall.exe"
!ifdef DIALOG
  CreateShortCut "$SMPROGRAMS\Lanvista.lnk" "$INSTDIR\${DIALOG}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${DIALOG},0"
!else
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${CLI},0"
!endif
  StrCpy $R2 ""
  ${If} $PerUser == 1
    StrCpy $R2 " (a per-user install has no administrator rights)"
  ${Else}
    !insertmacro ForEachProgram AllowProgram
  ${EndIf}
  ${If} $R2 != ""
    DetailPrint "No Windows Firewall rule for UDP port 27700 was added:$R2."
    ; the command in a box, where Ctrl+C copies it, and a word on the finish page
    MessageBox MB_OK|MB_ICONEXCLAMATION "The Windows Firewall rule for the devices' answers (UDP port 27700) could not be added: Search may find nothing until an administrator runs, in a Command Prompt run as administrator:$\r$\n$\r$\nnetsh advfirewall firewall add rule name=$\"${FIREWALL_RULE}$\" dir=in action=allow protocol=UDP localport=27700 profile=any" /SD IDOK
    StrCpy $FinishText "$FinishText$\r$\n$\r$\nNo Windows Firewall rule for UDP port 27700 was added: Search may find nothing until an administrator adds it."
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Lanvista"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Lanvista developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; Run in place (_?=), so that whoever starts it waits until the files are gone.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\" _?=$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S _?=$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!ifdef CLI
Section "Add lanvista-cli to PATH" SectionPath
  StrCpy $R7 1
  Call SetPath
SectionEnd

; Left out on this install (an upgrade may have had it): taken out again.
Section "-PathLeftOut"
  ${IfNot} ${SectionIsSelected} ${SectionPath}
    StrCpy $R7 0
    Call SetPath
  ${EndIf}
SectionEnd
!endif

Section "-EstimatedSize"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Call un.WaitUntilClosed
  ${If} $R0 != ""
    Abort
  ${EndIf}
  ${If} $PerUser == 0
    !insertmacro ForEachProgram DenyProgram
  ${EndIf}
  StrCpy $R7 0
  Call un.SetPath
  !insertmacro RemovePrograms
!ifdef DIALOG
  Delete "$SMPROGRAMS\Lanvista.lnk"
!endif
  Delete "$INSTDIR\uninstall.exe"
  ; Run in place its own file is in use: Windows lets it be renamed, not deleted. Moved out,
  ; it goes at the next restart, and the folder now.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    GetTempFileName $0
    Delete $0
    Rename "$INSTDIR\uninstall.exe" $0
    Delete /REBOOTOK $0
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  ${EndIf}
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
