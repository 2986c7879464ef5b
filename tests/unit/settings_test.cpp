/*
 * Unit tests for the settings layer, which reads and writes two INI-style files through an
 * IniStore, and for the byte-sized override slots, their text form and the readable date text.
 * MemoryIni keeps the store in a map and follows the same name and empty-value rules. Each
 * settings object is built once and the store is changed afterwards, so the tests also prove that
 * the getters read the store at call time. Table-driven checks walk each key through a default
 * read, a wrong-section read and a right-section read, so a getter bound to the wrong section, key
 * or integer width fails. The override tests also touch process-wide slots and set them back to
 * 255 before they finish.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "update/Settings.h"
#include "util/Text.h"

using namespace stub;

namespace {

// An INI file in memory with the system's rules: names ignore case, an empty
// value reads as missing.
class MemoryIni : public IniStore {
 public:
  // Counts the call, then looks up the case-folded name. A stored empty string returns fallback
  // just as an absent key does, which is why an empty FontSize later reads as 8.
  std::string Read(const char* section, const char* key, const std::string& fallback) const override {
    ++reads;
    auto found = values.find(Name(section, key));
    return found == values.end() || found->second.empty() ? fallback : found->second;
  }
  // Refuses and stores nothing while readOnly is set, so a test can show that a writer reports
  // failure and that the old value stays readable.
  bool Write(const char* section, const char* key, const std::string& value) override {
    if (readOnly) return false;
    values[Name(section, key)] = value;
    return true;
  }
  // Test-side setter that ignores readOnly; it arranges file contents before the readers are
  // called.
  void Set(const char* section, const char* key, const std::string& value) {
    values[Name(section, key)] = value;
  }
  // Unlike Read, returns an empty stored value as it is and marks an absent key with "<missing>",
  // so a test can tell a companion key that was never written from one written empty.
  std::string Get(const char* section, const char* key) const {
    auto found = values.find(Name(section, key));
    return found == values.end() ? "<missing>" : found->second;
  }
  // Upper-cases section and key and joins them with a slash, so "s"/"k" and "S"/"K" reach the same
  // map entry.
  static std::string Name(const char* section, const char* key) {
    return UpperCaseAscii(section) + "/" + UpperCaseAscii(key);
  }
  std::map<std::string, std::string> values;
  // Mutable so the const Read can count its calls.
  mutable int reads = 0;
  // When true, Write fails, while Set still stores.
  bool readOnly = false;
};

// A default-built LocaleDateFormat; the date tests show that it puts ':' between hours, minutes
// and seconds.
LocaleDateFormat ColonLocale() { return LocaleDateFormat(); }

}  // namespace

// Both paths land in the given folder, and any folder part of the info name is dropped. The
// original file takes the text before the first dot plus .original, so "Prod.2024.info" gives
// Prod.original, while the info path keeps the full name.
TEST(SettingsFiles, PathsBesideTheAgent) {
  struct Case { const char* info; const char* original; const char* infoPath; } cases[] = {
      {"Prod.info", "C:\\App\\Prod.original", "C:\\App\\Prod.info"},
      {"Prod.2024.info", "C:\\App\\Prod.original", "C:\\App\\Prod.2024.info"},
      {"sub\\Prod.2024.info", "C:\\App\\Prod.original", "C:\\App\\Prod.2024.info"},
      {"Prod", "C:\\App\\Prod.original", "C:\\App\\Prod"},
      {"", "C:\\App\\.original", "C:\\App\\"},
  };
  for (const auto& c : cases) {
    const SettingsFilePaths paths = SettingsFilePathsFor("C:\\App\\", c.info);
    EXPECT_EQ(paths.original, c.original) << c.info;
    EXPECT_EQ(paths.info, c.infoPath) << c.info;
  }
}

// Each stored text goes through all three readers. A switch is on only for exactly "1". Integers
// accept a sign and a $ hex prefix ($10 gives 16), Int32 keeps the low 32 bits (4294967295 gives
// -1), and empty or non-numeric text gives the fallback -5.
TEST(SettingsValues, SwitchesIntegersAndTextsFollowTheirRules) {
  MemoryIni ini;
  struct Case { const char* stored; bool switchOn; int64_t int64; int32_t int32; } cases[] = {
      {"1", true, 1, 1},
      {"01", false, 1, 1},
      {"yes", false, -5, -5},
      {"true", false, -5, -5},
      {"0", false, 0, 0},
      {"", false, -5, -5},
      {"abc", false, -5, -5},
      {"4294967297", false, 4294967297LL, 1},  // 2^32 + 1: low 32 bits
      {"4294967295", false, 4294967295LL, -1},
      {"-2", false, -2, -2},
      {"$10", false, 16, 16},
  };
  for (const auto& c : cases) {
    ini.Set("S", "K", c.stored);
    // The lower-case section and key here prove that the lookup ignores case.
    EXPECT_EQ(ReadSwitch(ini, "s", "k"), c.switchOn) << c.stored;
    EXPECT_EQ(ReadInt64(ini, "S", "K", -5), c.int64) << c.stored;
    EXPECT_EQ(ReadInt32(ini, "S", "K", -5), c.int32) << c.stored;
  }
  // An absent key gives false for a switch and the caller's fallback for text.
  EXPECT_FALSE(ReadSwitch(ini, "S", "Missing"));
  EXPECT_EQ(ReadText(ini, "S", "Missing", "dflt"), "dflt");
}

// OriginalSettings is built before the values are stored, so the second half proves that the
// getters read the store on every call rather than once at construction.
TEST(SettingsValues, OriginalFileKeysAndDefaults) {
  auto ini = std::make_shared<MemoryIni>();
  OriginalSettings original(ini, ColonLocale());
  EXPECT_EQ(original.ProbeSecondsInterval(), 0);
  EXPECT_EQ(original.VersionOriginal(), 0);
  EXPECT_EQ(original.BtnText(), "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
  EXPECT_EQ(original.ErrorCaption(), "Error");
  EXPECT_EQ(original.ConfirmCaption(), "Confirm");
  EXPECT_EQ(original.AttentionCaption(), "Attention");
  EXPECT_EQ(original.FontName(), "Tahoma");
  EXPECT_EQ(original.FontSize(), 8);
  EXPECT_EQ(original.CharSet(), 0);
  EXPECT_EQ(original.ProgramName(), "");

  ini->Set("OriginalSetup", "ProbeSecondsInterval", "-1");
  ini->Set("OriginalSetup", "ReAskSecondsInterval", "3600");
  ini->Set("OriginalSetup", "VersionOriginal", "abc");
  ini->Set("OriginalSetup", "Stamp", "77");
  ini->Set("OriginalSetup", "ProgramName", "Demo");
  ini->Set("Directories", "TargetDir", "C:\\Program Files\\Demo");
  ini->Set("UnInstall", "CheckforNewUpdateLink", "C:\\Links\\Check.lnk");
  ini->Set("MsgBox", "CharSet", "177");
  // Stored empty, which Read turns into the fallback.
  ini->Set("MsgBox", "FontSize", "");
  EXPECT_EQ(original.ProbeSecondsInterval(), -1);
  EXPECT_EQ(original.ReAskSecondsInterval(), 3600);
  EXPECT_EQ(original.VersionOriginal(), 0);  // not a number
  EXPECT_EQ(original.Stamp(), 77);
  EXPECT_EQ(original.ProgramName(), "Demo");
  EXPECT_EQ(original.TargetDir(), "C:\\Program Files\\Demo");
  EXPECT_EQ(original.CheckforNewUpdateLink(), "C:\\Links\\Check.lnk");
  EXPECT_EQ(original.CharSet(), 177);
  EXPECT_EQ(original.FontSize(), 8);  // empty reads as the default
}

// AutoUpdateText(id) reads key s<id> in section AutoUpdate, and ids without a built-in text give
// "".
TEST(SettingsValues, AutoUpdateTextsAndTheirBuiltInDefaults) {
  auto ini = std::make_shared<MemoryIni>();
  OriginalSettings original(ini, ColonLocale());
  struct Case { int id; const char* want; } defaults[] = {
      {2, ""}, {3, "File Download Aborted!"}, {4, "File not Found!"}, {5, "Unable to Download File!"},
      {11, ""}, {31, "Downloading INFO File..."}, {32, "Downloading UPDATE File..."},
      {33, "Downloading INFORM File..."}, {34, "New Version"}, {35, "Download"}, {36, ""},
  };
  for (const auto& c : defaults) EXPECT_EQ(original.AutoUpdateText(c.id), c.want) << c.id;
  ini->Set("AutoUpdate", "s34", "Neue Version");
  // The upper-case S still matches, since names ignore case.
  ini->Set("AutoUpdate", "S11", "Update PROG_NAME?");
  EXPECT_EQ(original.AutoUpdateText(34), "Neue Version");
  EXPECT_EQ(original.AutoUpdateText(11), "Update PROG_NAME?");
  // A second argument replaces the built-in default when the key is absent.
  EXPECT_EQ(original.AutoUpdateText(12, "given"), "given");
}

// Width and height both default to 360. AutoInformOn is off while the General/AutoInform number is
// absent.
TEST(SettingsValues, InformationFileKeysAndDefaults) {
  auto ini = std::make_shared<MemoryIni>();
  SettingOverrides none;
  InfoSettings info(ini, none);
  EXPECT_EQ(info.AutoInformW(), 360);
  EXPECT_EQ(info.AutoInformH(), 360);
  EXPECT_EQ(info.VersionNew(), 0);
  EXPECT_FALSE(info.AutoInformOn());
  EXPECT_FALSE(info.RemoveStartUpShortcut());

  ini->Set("NewSetup", "BackgroundUpdate", "01");
  ini->Set("General", "AutoInform", "01");
  ini->Set("NewSetup", "VersionNew", "4294967297");
  ini->Set("NewSetup", "ShutDownMethod", "Using WM_CLOSE");
  ini->Set("NewSetup", "RemoveStartUpShortcut", "1");
  ini->Set("NewSetup", "ValidVersions", "5,6,7");
  ini->Set("AutoInform", "AutoInformW", "640");
  ini->Set("AutoInform", "NameOfInformFile", "News.rtf");
  EXPECT_FALSE(info.BackgroundUpdate());  // switches compare the text with "1"
  EXPECT_TRUE(info.AutoInformOn());       // AutoInform compares the number with 1
  EXPECT_EQ(info.VersionNew(), 1);        // low 32 bits of 2^32 + 1
  EXPECT_EQ(info.ShutDownMethod(), "Using WM_CLOSE");
  EXPECT_TRUE(info.RemoveStartUpShortcut());
  EXPECT_EQ(info.ValidVersions(), "5,6,7");
  EXPECT_EQ(info.AutoInformW(), 640);
  EXPECT_EQ(info.NameOfInformFile(), "News.rtf");
  // Any number other than 1, here 2, turns AutoInformOn off again.
  ini->Set("General", "AutoInform", "2");
  EXPECT_FALSE(info.AutoInformOn());
}

namespace {

// Every value of both files: its section, key, type and default. Each row
// starts from an empty file (the default must come back), then stores a value
// under exactly that section and key; a reader that asks another section or
// key, or converts by another type, gives something else.
enum class ValueType { Text, Switch, Int32, Int64 };

// One expected key: the section it lives in, how its getter converts it, and its default.
struct KeyRow {
  const char* section;
  const char* key;
  ValueType type;
  const char* fallback;  // what the reader gives for an empty file, as text
};

// The stored text for a type, and what its reader must give for it.
std::pair<std::string, std::string> StoredAndRead(ValueType type) {
  // The Int32 and Int64 rows store the same text 4294967298 (2^32 + 2) but want 2 and the full
  // number respectively, so a getter with the wrong width fails. "Stored Text" would come back as
  // the fallback through an integer reader. A switch row wants "1", as Text(bool) prints it.
  switch (type) {
    case ValueType::Text: return {"Stored Text", "Stored Text"};
    case ValueType::Switch: return {"1", "1"};
    case ValueType::Int32: return {"4294967298", "2"};  // 2^32 + 2: the low 32 bits
    case ValueType::Int64: return {"4294967298", "4294967298"};
  }
  // Reached only for a value outside the four enumerators; it keeps every path returning a value.
  return {};
}

template <typename Settings>
using TextReader = std::string (*)(const Settings&);

// For each row, builds a fresh store and one settings object, then checks three reads in order.
// First the default from an empty store, then still the default after the value is stored under
// Elsewhere with the same key, and finally the converted value once it is stored under the row's
// own section.
template <typename Settings>
void CheckKeyRows(const std::vector<std::pair<KeyRow, TextReader<Settings>>>& rows,
                  Settings (*make)(std::shared_ptr<MemoryIni>)) {
  for (const auto& [row, read] : rows) {
    // Tags any failure in this iteration with the row's section/key.
    SCOPED_TRACE(std::string(row.section) + "/" + row.key);
    auto ini = std::make_shared<MemoryIni>();
    const Settings settings = make(ini);
    EXPECT_EQ(read(settings), row.fallback);
    const auto [stored, want] = StoredAndRead(row.type);
    // The same key in a foreign section catches a getter that reads the wrong section.
    ini->Set("Elsewhere", row.key, stored);
    EXPECT_EQ(read(settings), row.fallback) << "read from another section";
    ini->Set(row.section, row.key, stored);
    EXPECT_EQ(read(settings), want);
  }
}

// Overloads that turn each getter's result into text, so one table can compare all types. A bool
// prints "1" or "0", matching the Switch rows' fallback and stored value.
std::string Text(const std::string& value) { return value; }
std::string Text(bool value) { return value ? "1" : "0"; }
std::string Text(int32_t value) { return std::to_string(value); }
std::string Text(int64_t value) { return std::to_string(value); }

}  // namespace

// Wraps a getter in a captureless lambda, which converts to the plain function pointer that
// TextReader names.
#define READER(Settings, Method) \
  [](const Settings& s) { return Text(s.Method()); }

// The AutoUpdate rows use hand-written lambdas because AutoUpdateText needs the id argument.
TEST(SettingsValues, EveryOriginalFileKeyInItsSectionWithItsTypeAndDefault) {
  using O = OriginalSettings;
  const std::vector<std::pair<KeyRow, TextReader<O>>> rows = {
      {{"OriginalSetup", "ProbeSecondsInterval", ValueType::Int64, "0"}, READER(O, ProbeSecondsInterval)},
      {{"OriginalSetup", "ProbeSecondsLast", ValueType::Int64, "0"}, READER(O, ProbeSecondsLast)},
      {{"OriginalSetup", "ReAskSecondsInterval", ValueType::Int64, "0"}, READER(O, ReAskSecondsInterval)},
      {{"OriginalSetup", "ReAskSecondsLast", ValueType::Int64, "0"}, READER(O, ReAskSecondsLast)},
      {{"OriginalSetup", "VersionOriginal", ValueType::Int32, "0"}, READER(O, VersionOriginal)},
      {{"OriginalSetup", "Stamp", ValueType::Int32, "0"}, READER(O, Stamp)},
      {{"OriginalSetup", "ProgramName", ValueType::Text, ""}, READER(O, ProgramName)},
      {{"Directories", "TargetDir", ValueType::Text, ""}, READER(O, TargetDir)},
      {{"Directories", "SharedDir", ValueType::Text, ""}, READER(O, SharedDir)},
      {{"Directories", "AuxiliaryDir", ValueType::Text, ""}, READER(O, AuxiliaryDir)},
      {{"UnInstall", "StartUpLink", ValueType::Text, ""}, READER(O, StartUpLink)},
      {{"UnInstall", "CheckforNewUpdateLink", ValueType::Text, ""}, READER(O, CheckforNewUpdateLink)},
      {{"MsgBox", "BtnText", ValueType::Text, "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"}, READER(O, BtnText)},
      {{"MsgBox", "Error", ValueType::Text, "Error"}, READER(O, ErrorCaption)},
      {{"MsgBox", "Confirm", ValueType::Text, "Confirm"}, READER(O, ConfirmCaption)},
      {{"MsgBox", "Attention", ValueType::Text, "Attention"}, READER(O, AttentionCaption)},
      {{"MsgBox", "CharSet", ValueType::Int32, "0"}, READER(O, CharSet)},
      {{"MsgBox", "FontName", ValueType::Text, "Tahoma"}, READER(O, FontName)},
      {{"MsgBox", "FontSize", ValueType::Int32, "8"}, READER(O, FontSize)},
      {{"AutoUpdate", "s16", ValueType::Text, ""}, [](const O& s) { return s.AutoUpdateText(16); }},
      {{"AutoUpdate", "s31", ValueType::Text, "Downloading INFO File..."}, [](const O& s) { return s.AutoUpdateText(31); }},
  };
  CheckKeyRows<O>(rows, [](std::shared_ptr<MemoryIni> ini) { return O(ini, LocaleDateFormat()); });
}

TEST(SettingsValues, EveryInformationFileKeyInItsSectionWithItsTypeAndDefault) {
  using I = InfoSettings;
  const std::vector<std::pair<KeyRow, TextReader<I>>> rows = {
      {{"NewSetup", "DownloadURL_UPDATE", ValueType::Text, ""}, READER(I, DownloadURL_UPDATE)},
      {{"NewSetup", "NameOfUpdateFile", ValueType::Text, ""}, READER(I, NameOfUpdateFile)},
      {{"NewSetup", "SizeOfUpdateFile", ValueType::Int32, "0"}, READER(I, SizeOfUpdateFile)},
      {{"NewSetup", "SHA256OfUpdateFile", ValueType::Text, ""}, READER(I, SHA256OfUpdateFile)},
      {{"NewSetup", "RequestConfirmationBeforeDownload", ValueType::Switch, "0"},
       READER(I, RequestConfirmationBeforeDownload)},
      {{"NewSetup", "RequestConfirmationBeforeDownloadForce", ValueType::Switch, "0"},
       READER(I, RequestConfirmationBeforeDownloadForce)},
      {{"NewSetup", "RequestConfirmationBeforeInstall", ValueType::Switch, "0"},
       READER(I, RequestConfirmationBeforeInstall)},
      {{"NewSetup", "RequestConfirmationBeforeInstallForce", ValueType::Switch, "0"},
       READER(I, RequestConfirmationBeforeInstallForce)},
      {{"NewSetup", "BackgroundUpdate", ValueType::Switch, "0"}, READER(I, BackgroundUpdate)},
      {{"NewSetup", "ShutDownMethod", ValueType::Text, ""}, READER(I, ShutDownMethod)},
      {{"NewSetup", "RestartProcess", ValueType::Switch, "0"}, READER(I, RestartProcess)},
      {{"NewSetup", "InformFinish", ValueType::Switch, "0"}, READER(I, InformFinish)},
      {{"NewSetup", "RunningProcess", ValueType::Text, ""}, READER(I, RunningProcess)},
      {{"NewSetup", "ProgramName", ValueType::Text, ""}, READER(I, ProgramName)},
      {{"NewSetup", "VersionNew", ValueType::Int32, "0"}, READER(I, VersionNew)},
      {{"NewSetup", "Stamp", ValueType::Int32, "0"}, READER(I, Stamp)},
      {{"NewSetup", "ValidVersions", ValueType::Text, ""}, READER(I, ValidVersions)},
      {{"NewSetup", "RemoveStartUpShortcut", ValueType::Switch, "0"}, READER(I, RemoveStartUpShortcut)},
      {{"NewSetup", "RemoveCheckForNewUpdateShortcut", ValueType::Switch, "0"},
       READER(I, RemoveCheckForNewUpdateShortcut)},
      {{"General", "AutoInform", ValueType::Int64, "0"}, READER(I, AutoInform)},
      {{"AutoInform", "DownloadURL_INFORM", ValueType::Text, ""}, READER(I, DownloadURL_INFORM)},
      {{"AutoInform", "NameOfInformFile", ValueType::Text, ""}, READER(I, NameOfInformFile)},
      {{"AutoInform", "SizeOfInformFile", ValueType::Int32, "0"}, READER(I, SizeOfInformFile)},
      {{"AutoInform", "SHA256OfInformFile", ValueType::Text, ""}, READER(I, SHA256OfInformFile)},
      {{"AutoInform", "AutoInformW", ValueType::Int32, "360"}, READER(I, AutoInformW)},
      {{"AutoInform", "AutoInformH", ValueType::Int32, "360"}, READER(I, AutoInformH)},
  };
  static const SettingOverrides none;  // every slot 255: the file decides
  // none is static, so the captureless lambda can refer to it, and it outlives each InfoSettings
  // that the lambda builds.
  CheckKeyRows<I>(rows, [](std::shared_ptr<MemoryIni> ini) { return I(ini, none); });
}

#undef READER

// The low 8 bits of a slot decide. 255 defers to the NewSetup value, 1 forces the switch on, and
// any other byte forces it off, so 257 acts as 1 and -1 as 255. Changes made to overrides after
// info is built show through.
TEST(SettingOverrides, SlotsDecideBeforeTheFile) {
  using Reader = bool (InfoSettings::*)() const;
  struct Case { int slot; Reader reader; const char* key; } cases[] = {
      {kSlotConfirmDownload, &InfoSettings::RequestConfirmationBeforeDownload, "RequestConfirmationBeforeDownload"},
      {kSlotConfirmDownloadForce, &InfoSettings::RequestConfirmationBeforeDownloadForce,
       "RequestConfirmationBeforeDownloadForce"},
      {kSlotConfirmInstall, &InfoSettings::RequestConfirmationBeforeInstall, "RequestConfirmationBeforeInstall"},
      {kSlotConfirmInstallForce, &InfoSettings::RequestConfirmationBeforeInstallForce,
       "RequestConfirmationBeforeInstallForce"},
      {kSlotBackgroundUpdate, &InfoSettings::BackgroundUpdate, "BackgroundUpdate"},
      {kSlotInformFinish, &InfoSettings::InformFinish, "InformFinish"},
      {kSlotRestartProcess, &InfoSettings::RestartProcess, "RestartProcess"},
  };
  for (const auto& c : cases) {
    auto ini = std::make_shared<MemoryIni>();
    SettingOverrides overrides;
    InfoSettings info(ini, overrides);
    // Both file values are tried, so the 255 cases prove that the file really decides rather than
    // a fixed result.
    for (const char* fileValue : {"1", "0"}) {
      ini->Set("NewSetup", c.key, fileValue);
      const bool file = std::string(fileValue) == "1";
      overrides.Set(c.slot, 255);
      EXPECT_EQ((info.*c.reader)(), file) << c.key << " from the file";
      overrides.Set(c.slot, 1);
      EXPECT_TRUE((info.*c.reader)()) << c.key;
      // 0, 2, 254 and 256 (low byte 0) are each neither 1 nor 255, so each forces the switch off.
      for (int64_t off : {0, 2, 254, 256 + 0}) {
        overrides.Set(c.slot, off);
        EXPECT_FALSE((info.*c.reader)()) << c.key << " slot " << off;
      }
      overrides.Set(c.slot, 257);  // low 8 bits: 1
      EXPECT_TRUE((info.*c.reader)()) << c.key;
      overrides.Set(c.slot, -1);   // low 8 bits: 255, back to the file
      EXPECT_EQ((info.*c.reader)(), file) << c.key;
    }
    // The slot is this key's own: another slot changes nothing.
    ini->Set("NewSetup", c.key, "1");
    // Sets every other slot to 0 (force off) while this one stays at 255; the read must still
    // follow the file's "1".
    for (int other = 0; other < kOverrideSlotCount; ++other)
      if (other != c.slot) overrides.Set(other, 0);
    overrides.Set(c.slot, 255);
    EXPECT_TRUE((info.*c.reader)()) << c.key;
  }
}

// Unlike the slots above, AskBeforeCheck ignores the file even at 255, so only the value 1 turns
// it on.
TEST(SettingOverrides, AskBeforeCheckHasOnlyItsSlot) {
  auto ini = std::make_shared<MemoryIni>();
  SettingOverrides overrides;
  InfoSettings info(ini, overrides);
  ini->Set("NewSetup", "AskBeforeCheck", "1");
  EXPECT_FALSE(info.AskBeforeCheck());  // 255: off, whatever the file says
  overrides.Set(kSlotAskBeforeCheck, 1);
  EXPECT_TRUE(info.AskBeforeCheck());
  overrides.Set(kSlotAskBeforeCheck, 0);
  EXPECT_FALSE(info.AskBeforeCheck());
}

// A fresh SettingOverrides has all eight slots at 255. Giving slot n the value n*10 makes each
// printed field show which slot it came from.
TEST(OverrideText, FormatCarriesSlotsInTheirPositions) {
  SettingOverrides overrides;
  EXPECT_EQ(FormatOverrideText(overrides), "|255|255|255|255|255|255|255|255|");
  for (int slot = 0; slot < kOverrideSlotCount; ++slot) overrides.Set(slot, slot * 10);
  // Positions 1..8 carry slots 0, 1, 3, 5, 6, 7, 2, 4.
  EXPECT_EQ(FormatOverrideText(overrides), "|0|10|30|50|60|70|20|40|");
}

// Each case parses into fresh overrides and compares the formatted result. Fields are split on
// whatever the first character is. An empty, sign-only, blank-padded, hex, exponent or
// out-of-range field leaves its slot unchanged. A numeric field keeps its low byte, so -2 gives
// 254 and 257 gives 1.
TEST(OverrideText, ParseSetsOnlyNumericFieldsThatArePresent) {
  struct Case { const char* text; const char* want; } cases[] = {
      {"|1|0|", "|1|0|255|255|255|255|255|255|"},
      {"|1|0", "|1|255|255|255|255|255|255|255|"},  // the last field is not closed
      {"||0|||||7|", "|255|0|255|255|255|255|7|255|"},
      // Plain decimal only; the low 8 bits of each number are kept.
      {"|a|$10|-2|256|257| 3 |x1|9|", "|255|255|254|0|1|255|255|9|"},
      {"|+5|-|+|1e2|0x1|", "|5|255|255|255|255|255|255|255|"},
      {"/1/1/1/1/1/1/1/1/", "|1|1|1|1|1|1|1|1|"},  // any first character separates
      {"|1|2|3|4|5|6|7|8|9|10|", "|1|2|3|4|5|6|7|8|"},  // fields after the eighth are ignored
      {"", "|255|255|255|255|255|255|255|255|"},
      {"|", "|255|255|255|255|255|255|255|255|"},
      {"|99999999999999999999|", "|255|255|255|255|255|255|255|255|"},  // out of range: not a number
  };
  for (const auto& c : cases) {
    SettingOverrides overrides;
    ParseOverrideText(c.text, overrides);
    EXPECT_EQ(FormatOverrideText(overrides), c.want) << c.text;
  }
  // Parsing touches only the positions present: position 1 here sets the AskBeforeCheck slot to 0,
  // while BackgroundUpdate keeps 1.
  SettingOverrides overrides;
  overrides.Set(kSlotBackgroundUpdate, 1);
  ParseOverrideText("|0|", overrides);  // other slots keep their values
  EXPECT_EQ(overrides.Get(kSlotBackgroundUpdate), 1);
  EXPECT_EQ(overrides.Get(kSlotAskBeforeCheck), 0);
}

// Formatting and then parsing must reproduce the same slots, and the formatted text must contain
// neither a blank nor '/'.
TEST(OverrideText, RoundTripAndProcessSlots) {
  SettingOverrides sent;
  sent.Set(kSlotConfirmDownloadForce, 1);
  sent.Set(kSlotConfirmInstallForce, 0);
  sent.Set(kSlotInformFinish, 200);
  SettingOverrides received;
  ParseOverrideText(FormatOverrideText(sent), received);
  EXPECT_TRUE(received == sent);
  EXPECT_EQ(FormatOverrideText(sent).find_first_of(" /"), std::string::npos);

  // The overloads without an argument work on one process-wide set of slots, which SetOverrideSlot
  // and GetOverrideSlot share.
  ParseOverrideText("|1|0|");
  EXPECT_EQ(FormatOverrideText(), "|1|0|255|255|255|255|255|255|");
  SetOverrideSlot(kSlotConfirmDownload, 255);
  EXPECT_EQ(GetOverrideSlot(kSlotConfirmDownload), 255);
  // Together with the 255 set just above, this puts every process-wide slot back to 255, so the
  // test leaves that shared state as it found it.
  ParseOverrideText("|255|");
  EXPECT_EQ(FormatOverrideText(), "|255|255|255|255|255|255|255|255|");
}

// Seconds count from day zero, which is the second case's day. 86399 is the last second of that
// day, and multiples of 86400 step whole days, checking a month boundary and a leap day, with 3600
// adding one hour. Only the time parts use the locale's separator; the date keeps its dashes.
TEST(SecondsDateText, ReadableMomentWithTheLocaleTimeSeparator) {
  LocaleDateFormat dots;
  dots.timeSeparator = ".";
  struct Case { int64_t seconds; const char* colon; const char* dotted; } cases[] = {
      {3974450587LL, "09-DEC-2025 14:03:07", "09-DEC-2025 14.03.07"},
      {0, "30-DEC-1899 00:00:00", "30-DEC-1899 00.00.00"},
      {86399, "30-DEC-1899 23:59:59", "30-DEC-1899 23.59.59"},
      {86400LL * 60, "28-FEB-1900 00:00:00", "28-FEB-1900 00.00.00"},
      {86400LL * 45351 + 3600, "29-FEB-2024 01:00:00", "29-FEB-2024 01.00.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsDateText(c.seconds, ColonLocale()), c.colon) << c.seconds;
    EXPECT_EQ(SecondsDateText(c.seconds, dots), c.dotted) << c.seconds;
  }
}

// Writing a last-moment value also writes a readable copy under the key prefixed with "__", in the
// locale's format. Intervals, versions and stamps are written as plain decimal with no such copy.
TEST(SettingsWriters, MomentsGetTheirReadableCompanion) {
  auto ini = std::make_shared<MemoryIni>();
  OriginalSettings original(ini, ColonLocale());
  EXPECT_TRUE(original.WriteProbeSecondsLast(3974450587LL));
  EXPECT_EQ(ini->Get("OriginalSetup", "ProbeSecondsLast"), "3974450587");
  EXPECT_EQ(ini->Get("OriginalSetup", "__ProbeSecondsLast"), "09-DEC-2025 14:03:07");
  EXPECT_EQ(original.ProbeSecondsLast(), 3974450587LL);
  EXPECT_TRUE(original.WriteReAskSecondsLast(86399));
  EXPECT_EQ(ini->Get("OriginalSetup", "ReAskSecondsLast"), "86399");
  EXPECT_EQ(ini->Get("OriginalSetup", "__ReAskSecondsLast"), "30-DEC-1899 23:59:59");

  EXPECT_TRUE(original.WriteProbeSecondsInterval(-1));
  EXPECT_TRUE(original.WriteReAskSecondsInterval(604800));
  EXPECT_TRUE(original.WriteVersionOriginal(-12));
  EXPECT_TRUE(original.WriteStamp(INT32_MIN));
  EXPECT_EQ(ini->Get("OriginalSetup", "ProbeSecondsInterval"), "-1");
  EXPECT_EQ(ini->Get("OriginalSetup", "ReAskSecondsInterval"), "604800");
  EXPECT_EQ(ini->Get("OriginalSetup", "VersionOriginal"), "-12");
  EXPECT_EQ(ini->Get("OriginalSetup", "Stamp"), "-2147483648");
  EXPECT_EQ(ini->Get("OriginalSetup", "__ProbeSecondsInterval"), "<missing>");  // durations have no companion

  // With the store refusing writes, the writer returns false, and the getter still returns the
  // earlier value.
  ini->readOnly = true;
  EXPECT_FALSE(original.WriteProbeSecondsLast(5));
  EXPECT_EQ(original.ProbeSecondsLast(), 3974450587LL);
}
