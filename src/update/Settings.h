// The update agent's two settings files beside it, and the process-wide
// setting overrides.
//
// The original file (Prod.original) describes the product as installed and
// keeps the agent's timing state; the information file (Prod.info) describes
// the newest published release and is never written by the agent. Every value
// is read from, or written to, the file at the moment it is asked for: there is
// no cache, so a value written a moment ago is read back at once, also by
// another process.
//
// Value types: text (absent or empty gives the default); switch (on exactly
// when the text is "1"); 64-bit integer (integer-text rule, the default when
// absent, empty or not a number); 32-bit integer (the 64-bit value's low 32
// bits, signed); moments (seconds since 30 December 1899 local time).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <string>

#include "util/Dates.h"

namespace stub {

// --- file locations -------------------------------------------------------------

struct SettingsFilePaths {
  std::string original;  // folder + InfoFileName without any extension + ".original"
  std::string info;      // folder + InfoFileName's file-name part
};
// The two paths in `folder` (which ends with a backslash) for the package's
// InfoFileName: Prod.2024.info gives Prod.original and Prod.2024.info.
SettingsFilePaths SettingsFilePathsFor(const std::string& folder, const std::string& infoFileName);

// --- one INI file, value by value -----------------------------------------------

// The settings code's view of one INI file. Section and key names ignore case;
// they are the program's own constants, hence C strings.
class IniStore {
 public:
  virtual ~IniStore() = default;
  // The value's text, or `fallback` when it is missing or empty.
  virtual std::string Read(const char* section, const char* key, const std::string& fallback) const = 0;
  // Writes one value, creating the file when missing; true on success.
  virtual bool Write(const char* section, const char* key, const std::string& value) = 0;
};

// Switch text rule: on exactly for "1" (01, yes and true are off).
bool SwitchIsOn(const std::string& text);
// Typed reads. Section and key names are the program's own constants, taken as
// plain C strings so that each of the many call sites passes two pointers
// instead of building and freeing strings.
std::string ReadText(const IniStore& store, const char* section, const char* key, const char* fallback);
std::string ReadText(const IniStore& store, const char* section, const char* key);  // or empty
bool ReadSwitch(const IniStore& store, const char* section, const char* key);
int64_t ReadInt64(const IniStore& store, const char* section, const char* key, int64_t fallback);
int32_t ReadInt32(const IniStore& store, const char* section, const char* key, int32_t fallback);

// "09-DEC-2025 14:03:07": the moment's local date with English month
// abbreviations and its time with the locale's time separator.
std::string SecondsDateText(int64_t seconds, const LocaleDateFormat& locale);

// --- setting overrides ----------------------------------------------------------

// The slots, each overriding one switch of the information file (slot 0: the
// question before each check, which has no key).
enum OverrideSlot : int {
  kSlotAskBeforeCheck = 0,
  kSlotConfirmDownload = 1,       // RequestConfirmationBeforeDownload
  kSlotConfirmDownloadForce = 2,  // RequestConfirmationBeforeDownloadForce
  kSlotConfirmInstall = 3,        // RequestConfirmationBeforeInstall
  kSlotConfirmInstallForce = 4,   // RequestConfirmationBeforeInstallForce
  kSlotBackgroundUpdate = 5,      // BackgroundUpdate
  kSlotInformFinish = 6,          // InformFinish
  kSlotRestartProcess = 7,        // RestartProcess
};
constexpr int kOverrideSlotCount = 8;
// A slot holding this leaves its switch to the information file.
constexpr uint8_t kNoOverride = 255;

// Eight override bytes: 255 leaves the switch to the file, 1 turns it on, any
// other value turns it off.
class SettingOverrides {
 public:
  SettingOverrides();
  // Stores the low 8 bits of `value`; a slot outside 0..7 is ignored.
  void Set(int slot, int64_t value);
  // The slot's byte; 255 for a slot outside 0..7.
  uint8_t Get(int slot) const;
  // The switch as decided by the slot, or `fileValue` when the slot holds 255.
  bool Decide(int slot, bool fileValue) const;
  bool operator==(const SettingOverrides& other) const;

 private:
  uint8_t slots_[kOverrideSlotCount];
};

// The slots as they travel on a restart command line: "|", then for positions
// 1 to 8 (slots 0, 1, 3, 5, 6, 7, 2, 4) the value in decimal and "|". Never
// holds blanks or slashes: |255|255|255|255|255|255|255|255| with no override.
std::string FormatOverrideText(const SettingOverrides& overrides);
// Reads such a text into `overrides`: its first character is the separator;
// each field closed by a separator that holds a number sets its slot to the
// number's low 8 bits; empty, missing and non-numeric fields leave theirs.
void ParseOverrideText(const std::string& text, SettingOverrides& overrides);

// The process's overrides, all 255 at start.
SettingOverrides& ProcessOverrides();
void SetOverrideSlot(int slot, int64_t value);
uint8_t GetOverrideSlot(int slot);
std::string FormatOverrideText();
void ParseOverrideText(const std::string& text);

// --- the original file ----------------------------------------------------------

// Built-in text of an AutoUpdate message id (3, 4, 5, 31 to 35); empty for the others.
const char* AutoUpdateDefaultText(int id);

// Readers and writers of the original file, each going to the file.
class OriginalSettings {
 public:
  // `locale` gives the time separator of the readable "__" companions.
  OriginalSettings(std::shared_ptr<IniStore> store, LocaleDateFormat locale);

  // [OriginalSetup]
  int64_t ProbeSecondsInterval() const;  // -1 never by itself, 0 once per run, N every N seconds
  int64_t ProbeSecondsLast() const;      // moment of the last fetch of the information file
  int64_t ReAskSecondsInterval() const;  // 0 or less: never ask again
  int64_t ReAskSecondsLast() const;      // moment of the last eligible release found
  int32_t VersionOriginal() const;
  int32_t Stamp() const;
  std::string ProgramName() const;
  // [Directories]
  std::string TargetDir() const;
  std::string SharedDir() const;
  std::string AuxiliaryDir() const;
  // [UnInstall]
  std::string StartUpLink() const;
  std::string CheckforNewUpdateLink() const;
  // [MsgBox]
  std::string BtnText() const;  // OK, Cancel, Yes, No, Abort, Retry, Ignore as a "|" list
  std::string ErrorCaption() const;
  std::string ConfirmCaption() const;
  std::string AttentionCaption() const;
  int32_t CharSet() const;  // 177 and 178 also read right to left
  std::string FontName() const;
  int32_t FontSize() const;  // points
  // [AutoUpdate] key "s" + id, or `fallback` (AutoUpdateDefaultText without one).
  std::string AutoUpdateText(int id, const char* fallback) const;
  std::string AutoUpdateText(int id) const;
  std::string AutoUpdateTextOrEmpty(int id) const;

  // Writers; each returns whether the file took the value (callers may ignore it).
  bool WriteProbeSecondsInterval(int64_t seconds);
  bool WriteReAskSecondsInterval(int64_t seconds);
  // The moment in decimal, then its readable form under "__" + the key's name.
  bool WriteProbeSecondsLast(int64_t moment);
  bool WriteReAskSecondsLast(int64_t moment);
  bool WriteVersionOriginal(int32_t version);
  bool WriteStamp(int32_t stamp);

 private:
  bool WriteMoment(const char* key, int64_t moment);
  std::shared_ptr<IniStore> store_;
  LocaleDateFormat locale_;
};

// --- the information file -------------------------------------------------------

// Readers of the information file; the switches with an override slot ask
// the slot first.
class InfoSettings {
 public:
  InfoSettings(std::shared_ptr<const IniStore> store, const SettingOverrides& overrides);

  // [NewSetup]
  std::string DownloadURL_UPDATE() const;  // empty: no release
  std::string NameOfUpdateFile() const;    // empty: no release
  int32_t SizeOfUpdateFile() const;
  // The published SHA-256 of the update package (hex); empty: none published.
  std::string SHA256OfUpdateFile() const;
  bool RequestConfirmationBeforeDownload() const;
  bool RequestConfirmationBeforeDownloadForce() const;
  bool RequestConfirmationBeforeInstall() const;
  bool RequestConfirmationBeforeInstallForce() const;
  bool BackgroundUpdate() const;
  std::string ShutDownMethod() const;
  bool RestartProcess() const;
  bool InformFinish() const;
  std::string RunningProcess() const;  // may hold path variables
  std::string ProgramName() const;
  int32_t VersionNew() const;
  int32_t Stamp() const;
  std::string ValidVersions() const;  // "5,6,7"; empty: any
  bool RemoveStartUpShortcut() const;
  bool RemoveCheckForNewUpdateShortcut() const;
  // [General] AutoInform as a number, and whether it is exactly 1 (01 counts).
  int64_t AutoInform() const;
  bool AutoInformOn() const;
  // [AutoInform]
  std::string DownloadURL_INFORM() const;
  std::string NameOfInformFile() const;
  int32_t SizeOfInformFile() const;
  std::string SHA256OfInformFile() const;  // empty: none published
  int32_t AutoInformW() const;
  int32_t AutoInformH() const;
  // The question before each check: only slot 0 decides it (no key; 255 is off).
  bool AskBeforeCheck() const;

 private:
  bool OverriddenSwitch(int slot, const char* key) const;
  std::shared_ptr<const IniStore> store_;
  const SettingOverrides& overrides_;
};

}  // namespace stub
