// Where a folder lies on this machine: the program's own file and folder, the
// Windows, system and temp folders, the package the user started first, a few
// folders kept in the registry, and the per-user and all-users shell folders.
//
// Each shell folder is asked of the shell first; because the shell functions
// are bound at run time and may be missing, or may name a folder that does not
// exist, every getter falls back along a fixed chain of folder names under the
// Windows folder or a profile folder. The getters never fail: the worst answer
// is a guessed folder under the Windows folder, or empty text for the
// registry-based ones.
//
// The chains are pure functions over a FolderSource (the shell's answers, the
// existence test, the registry), so tests can choose every answer; the
// Windows-only overloads use the running system.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

namespace stub {

// Shell folder ids. The ones asked through ShellFolderPath carry the create
// flag 0x8000, so the shell creates a missing standard folder.
enum ShellFolderId : uint32_t {
  kFolderPersonal = 0x8005,
  kFolderAppData = 0x801A,
  kFolderLocalAppData = 0x801C,
  kFolderCommonAppData = 0x8023,
  kFolderCommonDocuments = 0x802E,
  kFolderStartMenu = 0x0B,
  kFolderCommonStartMenu = 0x16,
  kFolderPrograms = 0x02,
  kFolderCommonPrograms = 0x17,
  kFolderDesktop = 0x10,
  kFolderCommonDesktop = 0x19,
};

// The answers the folder rules are built from.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  // The shell's folder for an id, asked through the folder-path query or the
  // special-folder query; empty when the function is missing or fails.
  virtual std::string ShellFolderPath(uint32_t id) const = 0;
  virtual std::string ShellSpecialFolder(uint32_t id) const = 0;
  // Whether the text names an existing folder (C: counts when the drive exists).
  virtual bool DirectoryExists(const std::string& path) const = 0;
  // The Windows and system folders as the system reports them.
  virtual std::string WindowsDir() const = 0;
  virtual std::string SystemDir() const = 0;
  // A registry value's text, empty when missing; key and name are the program's own constants.
  virtual std::string RegistryText(const char* path, const char* valueName) const = 0;
  // The registered owner's name (or the logged-on user's).
  virtual std::string RegisteredOwner() const = 0;
  // Whether a byte leads a double-byte character in the system's code page.
  virtual bool IsLeadByte(unsigned char c) const { return false; }
};

// The path with a trailing backslash removed (only when it has 3 characters or
// more and the byte before the backslash does not lead a double-byte
// character), then one appended when `add`: C:\ gives C: without, C: gives C:\ with.
// `isLeadByte` may be nullptr (a single-byte code page).
std::string FixTrailingBackslash(const std::string& path, bool add, bool (*isLeadByte)(unsigned char));
// The folder part of a path, up to and including its last backslash or colon.
std::string FolderPart(const std::string& path);

// The value of "/OriginExe=" on a whole command line: case-insensitive, blanks
// allowed around "=" and after "/", ending at the next "/", trimmed and without
// double quotes at its ends; empty when absent.
std::string OriginExeFromCommandLine(const std::string& commandLine);

// Registry places of the registry-based folders.
constexpr PackedTextKey kUserShellFoldersKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr PackedTextKey kStartMenuShellFoldersKey =
    "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr PackedTextKey kCurrentVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// --- the rules over a chosen source -------------------------------------------
std::string GetWindowsDir(const FolderSource& source, bool withBackslash);
std::string GetSystemDir(const FolderSource& source, bool withBackslash);
std::string GetSystem16Dir(const FolderSource& source);
std::string GetFontDir(const FolderSource& source);
std::string GetProgramFilesDir(const FolderSource& source);
std::string GetCommonFilesDir(const FolderSource& source);
std::string GetStartMenuDir(const FolderSource& source);
std::string GetProfileFallbackDir(const FolderSource& source, bool withBackslash);
std::string GetUserDir(const FolderSource& source, bool withBackslash);
std::string GetDocumentsAndSettingsDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersDir(const FolderSource& source, bool withBackslash);
std::string GetUserAppDataDir(const FolderSource& source, bool withBackslash);
std::string GetUserLocalAppDataDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersAppDataDir(const FolderSource& source, bool withBackslash);
std::string GetMyDocumentsDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersDocumentsDir(const FolderSource& source, bool withBackslash);
std::string GetUserStartMenuDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersStartMenuDir(const FolderSource& source, bool withBackslash);
std::string GetUserStartProgramMenuDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersStartProgramMenuDir(const FolderSource& source, bool withBackslash);
std::string GetUserDesktopDir(const FolderSource& source, bool withBackslash);
std::string GetAllUsersDesktopDir(const FolderSource& source, bool withBackslash);

}  // namespace stub
