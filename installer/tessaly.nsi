; The per-user installer of tessaly: no administrator rights, installed under
; %LOCALAPPDATA%\Programs\Tessaly, a Start-menu shortcut, an entry in Apps & features.
; Built by scripts/build-windows.sh from build/windows:
;   makensis -DVERSION=0.1.0 -DBUILD_DIR=<build/windows> -DOUTPUT=<setup.exe> installer/tessaly.nsi
; The company databases and settings (%APPDATA%\com.tessaly.app) belong to the user: neither the
; installer nor the uninstaller touches them.
; A 64-bit installer for a 64-bit program (and one that 64-bit-only Wine runs).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef BUILD_DIR
  !error "BUILD_DIR is not defined"
!endif
!ifndef OUTPUT
  !define OUTPUT "tessaly-setup-${VERSION}.exe"
!endif

!define PRODUCT "Tessaly"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\com.tessaly.app"
; The Evergreen WebView2 runtime's client key, per machine (32-bit view on 64-bit Windows) or per
; user; its value pv is the installed version.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_DOWNLOAD "https://developer.microsoft.com/microsoft-edge/webview2/"

Name "${PRODUCT}"
OutFile "${OUTPUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
Icon "${BUILD_DIR}\host\app\tessaly.ico"
UninstallIcon "${BUILD_DIR}\host\app\tessaly.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "${PRODUCT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Sets $0 to the runtime's version, or to "" when no runtime is installed.
Function FindWebView2Runtime
  SetRegView 64
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  SetRegView lastused
  StrCmp $0 "" per_user
  StrCmp $0 "0.0.0.0" per_user found
  per_user:
  ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  StrCmp $0 "0.0.0.0" 0 found
  StrCpy $0 ""
  found:
FunctionEnd

Function .onInit
  Call FindWebView2Runtime
  StrCmp $0 "" 0 done
  ; A silent install goes on: the program itself names the missing runtime when it starts.
  IfSilent done
  MessageBox MB_YESNO|MB_ICONEXCLAMATION \
    "${PRODUCT} needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\r$\n$\r$\nInstall the Evergreen runtime from ${WEBVIEW2_DOWNLOAD}, then start ${PRODUCT}.$\r$\n$\r$\nOpen the download page now?" \
    IDNO done
  ExecShell "open" "${WEBVIEW2_DOWNLOAD}"
  done:
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\tessaly.exe"
  File "${BUILD_DIR}\WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tessaly.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaly.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes the program's own files by name, never a folder's whole contents: the company databases
; in %APPDATA%\com.tessaly.app stay, and so does anything else the user put beside the program.
Section "Uninstall"
  Delete "$INSTDIR\tessaly.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
