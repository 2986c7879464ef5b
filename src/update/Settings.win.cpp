#include <windows.h>

#include "env/ShellFolders.win.h"
#include "update/Settings.win.h"
#include "util/Clock.win.h"
#include "util/Ini.win.h"

namespace stub {

namespace {
// Set once at start from the program's own package.
std::string settingsInfoFileName;
}  // namespace

void SetSettingsInfoFileName(const std::string& infoFileName) { settingsInfoFileName = infoFileName; }

std::string OriginalFilePath() { return SettingsFilePathsFor(GetExeDir(true), settingsInfoFileName).original; }
std::string InfoFilePath() { return SettingsFilePathsFor(GetExeDir(true), settingsInfoFileName).info; }

std::string IniFileStore::Read(const char* section, const char* key, const std::string& fallback) const {
  return ReadIniString(path_, section, key, fallback);
}

bool IniFileStore::Write(const char* section, const char* key, const std::string& value) {
  return WriteIniString(path_, section, key, value);
}

std::string SecondsDateText(int64_t seconds) { return SecondsDateText(seconds, UserLocaleDateFormat()); }

// Plain shared_ptr from new: make_shared in a program built without RTTI
// links the library's exception support for its deleter lookup.
OriginalSettings OriginalFile() {
  return OriginalSettings(std::shared_ptr<IniStore>(new IniFileStore(OriginalFilePath())), UserLocaleDateFormat());
}

InfoSettings InfoFile() {
  return InfoSettings(std::shared_ptr<const IniStore>(new IniFileStore(InfoFilePath())), ProcessOverrides());
}

}  // namespace stub
