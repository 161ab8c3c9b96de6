; Zembrot's setup program for Windows. package.sh beside it builds it with makensis
; from a build's deploy folder and passes:
;   ZEMBROT_VERSION      the project's version, major.minor.patch.build
;   ZEMBROT_COMPANY      the maker's name, as the program's version block has it
;   ZEMBROT_GENERATED    a folder holding the lists made from the deploy folder:
;                          files.nsh    SetOutPath and File lines for every file
;                          unfiles.nsh  a Delete line for each of them
;                          unfolders.nsh an RMDir line for each subfolder, deepest first
;                          size.nsh     ZEMBROT_FILES_KB, the files' size in KiB
;   ZEMBROT_OUTFILE      the setup program to write
;   ZEMBROT_BITS         64 or 32, as zembrot.exe is built: the setup program is the
;                        same, installing where Windows keeps programs of that kind
;   ZEMBROT_NOTICES      the index of the licence notices (licenses\README.txt of the
;                        folder, as UTF-8 with a byte order mark), shown before installing
;   ZEMBROT_ICON         (optional) the program's .ico, for the setup and uninstaller
; The uninstaller removes only what these lists name, so files a user put in the
; program's folder stay, and so does the folder with them.
;
; Neither the setup program nor the uninstaller changes anything while a zembrot.exe of
; the installation runs (Windows cannot replace or remove a running program's file):
; they ask the user to close it (Retry, Cancel); Cancel, or a silent run, which cannot
; ask, ends them with status 2 and the installation as it was. An uninstall that leaves
; a file it installed says so and ends with status 2, its Add/Remove entry kept.

!macro Required NAME
  !ifndef ${NAME}
    !error "${NAME} is not defined: build with packaging/windows/package.sh"
  !endif
!macroend
!insertmacro Required ZEMBROT_VERSION
!insertmacro Required ZEMBROT_COMPANY
!insertmacro Required ZEMBROT_GENERATED
!insertmacro Required ZEMBROT_OUTFILE
!insertmacro Required ZEMBROT_BITS
!insertmacro Required ZEMBROT_NOTICES
!searchparse "${ZEMBROT_VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "." VERSION_PATCH "."
!define VERSION_SHORT "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zembrot"
!define UNINSTALLER "uninstall.exe"
!include "${ZEMBROT_GENERATED}\size.nsh"

!if ${ZEMBROT_BITS} == 64
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else if ${ZEMBROT_BITS} == 32
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
!else
  !error "ZEMBROT_BITS is 64 or 32"
!endif
SetCompressor /SOLID lzma
; A file that cannot be written stops the install (Retry, Cancel); it is never skipped.
AllowSkipFiles off
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all
# The setup program is downloaded too. NSIS's stub restricts the library search to the
# system's folder (SetDefaultDllDirectories) first thing and loads what it uses beyond
# its imports from there; of its imports, all KnownDLLs but COMCTL32.dll, which the
# manifest's dependency on the common controls 6 takes from the system's side-by-side
# store instead of the folder the setup program lies in.
XPStyle on

Name "Zembrot"
OutFile "${ZEMBROT_OUTFILE}"
InstallDir "${PROGRAM_FILES}\Zembrot"
BrandingText "Zembrot ${VERSION_SHORT}"

VIProductVersion "${ZEMBROT_VERSION}"
VIFileVersion "${ZEMBROT_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Zembrot"
VIAddVersionKey /LANG=0 "CompanyName" "${ZEMBROT_COMPANY}"
VIAddVersionKey /LANG=0 "FileDescription" "Zembrot Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${ZEMBROT_VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${ZEMBROT_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${ZEMBROT_COMPANY}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!ifdef ZEMBROT_ICON
  !define MUI_ICON "${ZEMBROT_ICON}"
  !define MUI_UNICON "${ZEMBROT_ICON}"
!endif
!define MUI_ABORTWARNING
; The licence notices, to read: a Next button and nothing to accept. A silent install
; (/S) shows no page.
!define MUI_PAGE_HEADER_TEXT "Licence notices"
!define MUI_PAGE_HEADER_SUBTEXT "Zembrot and the parts it carries, with their licences."
!define MUI_LICENSEPAGE_TEXT_TOP "Zembrot carries these parts, each under its licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licence texts are installed with the program, in its licenses folder. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${ZEMBROT_NOTICES}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The shortcut goes to every user's Start menu, the uninstall entry to the registry's
; view for programs of the setup's width: the program is installed for the machine, not
; for one user.
!macro MachineWide
  SetShellVarContext all
  SetRegView ${ZEMBROT_BITS}
!macroend

Function .onInit
  !insertmacro MachineWide
FunctionEnd

Function un.onInit
  !insertmacro MachineWide
FunctionEnd

; Whether a process runs from the program file whose full path is on the stack: leaves
; 1 or 0 there. Every process the setup program may ask is asked for its file's path
; (PROCESS_QUERY_LIMITED_INFORMATION); paths compare letter case ignored, as Windows's.
!macro ProgramRunsFunction UN
Function ${UN}ProgramRuns
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $7 0
  ; Room for 4096 process identifiers, more than a desktop runs.
  System::Alloc 16384
  Pop $1
  System::Call "kernel32::K32EnumProcesses(p r1, i 16384, *i .r2) i .r3"
  ${If} $3 <> 0
    IntOp $2 $2 / 4
    IntOp $2 $2 - 1
    ${For} $3 0 $2
      IntOp $4 $3 * 4
      IntPtrOp $4 $1 + $4
      System::Call "*$4(i .r4)"
      System::Call "kernel32::OpenProcess(i 0x1000, i 0, i r4) p .r5"
      ${If} $5 P<> 0
        System::Call "kernel32::QueryFullProcessImageNameW(p r5, i 0, w .r6, *i ${NSIS_MAX_STRLEN}) i .r4"
        System::Call "kernel32::CloseHandle(p r5)"
        ${If} $4 <> 0
        ${AndIf} $6 == $0
          StrCpy $7 1
          ${ExitFor}
        ${EndIf}
      ${EndIf}
    ${Next}
  ${EndIf}
  System::Free $1
  StrCpy $0 $7
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro ProgramRunsFunction ""
!insertmacro ProgramRunsFunction "un."

; While FOLDER's zembrot.exe runs, asks that it be closed: Retry looks again; Cancel, and
; a silent run, end with status 2 before anything has changed.
!macro CloseProgram UN FOLDER WHAT
  ${Do}
    Push "${FOLDER}\zembrot.exe"
    Call ${UN}ProgramRuns
    Pop $R9
    ${If} $R9 == 0
      ${ExitDo}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Zembrot is running from ${FOLDER}.$\r$\n$\r$\nClose it, then click Retry. Cancel leaves Zembrot as it is, without ${WHAT}." /SD IDCANCEL IDCANCEL`
      DetailPrint "Zembrot is running from ${FOLDER}: nothing changed."
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Section "Zembrot"
  SectionIn RO

  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  !insertmacro CloseProgram "" "$INSTDIR" "installing"
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    !insertmacro CloseProgram "" "$0" "installing"
  ${EndIf}

  ; An earlier install's own uninstaller removes its files first, so none that this
  ; version no longer ships is left behind where this uninstaller would not look.
  ; (_?= makes it run in place and wait; it cannot delete itself then.)
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  !include "${ZEMBROT_GENERATED}\files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\Zembrot.lnk" "$INSTDIR\zembrot.exe"

  ; The size Add/Remove Programs shows: the files, and the uninstaller written here.
  FileOpen $1 "$INSTDIR\${UNINSTALLER}" r
  FileSeek $1 0 END $2
  FileClose $1
  IntOp $2 $2 + 1023
  IntOp $2 $2 / 1024
  IntOp $2 $2 + ${ZEMBROT_FILES_KB}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zembrot"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_SHORT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${ZEMBROT_COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zembrot.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro CloseProgram "un." "$INSTDIR" "uninstalling"
  Delete "$SMPROGRAMS\Zembrot.lnk"
  ; Delete sets the error flag only for a file that is there and stays.
  ClearErrors
  !include "${ZEMBROT_GENERATED}\unfiles.nsh"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "Some of Zembrot's files in $INSTDIR could not be removed. Close what uses them and uninstall again."
  ${EndIf}
  !include "${ZEMBROT_GENERATED}\unfolders.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; Last, so that an uninstall that stopped early can still be started again.
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
