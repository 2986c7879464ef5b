// The Windows-only part of Settings.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "update/Settings.h"

namespace stub {

// Sets the package's InfoFileName from which both paths are made; the program
// sets it from its own package's update fields before any settings are used.
void SetSettingsInfoFileName(const std::string& infoFileName);
// The paths beside the running program, made afresh on each call.
std::string OriginalFilePath();
std::string InfoFilePath();

// An INI file on disk through the system's INI functions.
class IniFileStore : public IniStore {
 public:
  explicit IniFileStore(std::string path) : path_(std::move(path)) {}
  std::string Read(const char* section, const char* key, const std::string& fallback) const override;
  bool Write(const char* section, const char* key, const std::string& value) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// SecondsDateText with the user's locale.
std::string SecondsDateText(int64_t seconds);

// The two files of the running agent; each call reads the paths afresh.
OriginalSettings OriginalFile();
InfoSettings InfoFile();

}  // namespace stub
