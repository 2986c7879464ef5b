// The Windows-only part of ShellFolders.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "env/ShellFolders.h"

namespace stub {

// The same rules over the running system.

// The running system's answers.
const FolderSource& SystemFolders();

// FixTrailingBackslash with the system code page's lead bytes.
std::string FixTrailingBackslash(const std::string& path, bool add);

// Full path of the running program file (read once: it does not change).
const std::string& GetExePath();
std::string GetExeDir(bool withBackslash);
std::string GetWindowsDir(bool withBackslash);
std::string GetSystemDir(bool withBackslash);
std::string GetTempDir(bool withBackslash);
// 16-bit system folder, no trailing backslash.
std::string GetSystem16Dir();
// Fonts folder from the registry when it exists, else the Windows folder's Fonts.
std::string GetFontDir();
// Registry folders, as stored (no existence test); empty when missing.
std::string GetProgramFilesDir();
std::string GetCommonFilesDir();
std::string GetStartMenuDir();

// The package file that the user started first ("/OriginExe=" of this
// process's command line, remembered from its first non-empty lookup), else the
// running program's own path.
std::string GetOriginExe();
// The folder of GetOriginExe, no trailing backslash (remembered likewise), else
// GetExeDir without backslash.
std::string GetOriginDir();

// The shell's answers: "SHGetFolderPathA" of "SHFolder.dll" and
// "SHGetSpecialFolderPathA" of "shell32.dll", bound on every call; empty when
// missing or failing.
std::string ShellFolderPath(uint32_t id);
std::string ShellSpecialFolder(uint32_t id);

std::string GetProfileFallbackDir(bool withBackslash);
std::string GetUserDir(bool withBackslash);
std::string GetDocumentsAndSettingsDir(bool withBackslash);
std::string GetAllUsersDir(bool withBackslash);
std::string GetUserAppDataDir(bool withBackslash);
std::string GetUserLocalAppDataDir(bool withBackslash);
std::string GetAllUsersAppDataDir(bool withBackslash);
std::string GetMyDocumentsDir(bool withBackslash);
std::string GetAllUsersDocumentsDir(bool withBackslash);
std::string GetUserStartMenuDir(bool withBackslash);
std::string GetAllUsersStartMenuDir(bool withBackslash);
std::string GetUserStartProgramMenuDir(bool withBackslash);
std::string GetAllUsersStartProgramMenuDir(bool withBackslash);
std::string GetUserDesktopDir(bool withBackslash);
std::string GetAllUsersDesktopDir(bool withBackslash);

}  // namespace stub
