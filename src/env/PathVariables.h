// Angle-bracket path variables: settings name programs and folders as
// "<InstallDir>App.exe" and the like; the expansion turns such a text into a
// real path on this machine. Names match without regard to ASCII letter case.
//
// A variable the system cannot resolve (a value that is empty here) makes the
// expansion fail instead of leaving a bare or wrong name that the update cycle
// would close, kill or start. Values are looked up only for the variables that
// occur, so an expansion never makes the shell create a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/Dates.h"

namespace stub {

// The values the variables stand for. Folders come without a trailing backslash.
enum class PathValue : uint8_t {
  kLoggedUserName, kRegisteredOwner, kRegisteredOrganization, kComputerName, kCurrentDomainName,
  kWindowsDir, kSystemDir, kSystem16Dir, kOriginDir, kStartMenuDir, kProgramFilesDir, kCommonFilesDir,
  kFontDir, kExeDir, kTempDir, kUserDir, kUserAppDataDir, kUserLocalAppDataDir, kMyDocumentsDir,
  kUserStartMenuDir, kUserStartProgramMenuDir, kUserDesktopDir, kDocumentsAndSettingsDir, kAllUsersDir,
  kAllUsersAppDataDir, kAllUsersDocumentsDir, kAllUsersStartMenuDir, kAllUsersStartProgramMenuDir,
  kAllUsersDesktopDir,
};

class PathValues {
 public:
  virtual ~PathValues() = default;
  // The value, or empty text when it cannot be determined.
  virtual std::string Value(PathValue which) const = 0;
  virtual DateTime Now() const = 0;
  virtual LocaleDateFormat Locale() const = 0;
  // The system's full path of `path` ("." and ".." resolved, a relative path
  // taken from the current folder).
  virtual std::string FullPath(const std::string& path) const = 0;
  virtual bool IsLeadByte(unsigned char c) const { return false; }
};

// The product's three folders, kept as given for the life of the process.
void SetInstallDirs(const std::string& installDir, const std::string& commonDir, const std::string& auxDir);

struct PathExpansion {
  std::string text;                     // the expanded text
  std::vector<std::string> unresolved;  // variables that occurred and had no value
  // A usable path: every variable resolved and the result an absolute path
  // (a drive path or a share, optionally in double quotes; each item of a
  // delimited list).
  bool ok() const;
};

// Expands `text`, `separator` being put after a folder value that a name
// follows directly.
PathExpansion ExpandPathVariables(const std::string& text, const std::string& separator, const PathValues& values);

// The steps of the expansion, also used on their own.
// Runs of backslashes inside a path shrink to one; a leading double backslash
// (a share) and the last two characters stay as they are.
std::string CollapseBackslashes(const std::string& text, const PathValues& values);
// Replaces every occurrence of `variable` by `value`, followed by `separator`
// unless the first occurrence ends the text, is followed by a blank, or is
// closed by the character that opens and closes the whole text.
std::string ReplaceFolderVariable(const std::string& text, const std::string& variable, const std::string& value,
                                  const std::string& separator);
bool IsAbsolutePath(const std::string& path);

}  // namespace stub
