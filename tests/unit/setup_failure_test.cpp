// What a setup that ends without its engine tells the user, and its exit code.
#include <gtest/gtest.h>

#include <map>

#include "app/SetupFailure.h"
#include "util/ExitCodes.h"

using namespace stub;

namespace {

// dataSize is fixed at 1000, so the save-failure text shows "Data Size: <T>1000 Bytes".
ExtractOutcome Outcome(ExtractStatus status, const std::string& file, const std::string& detail,
                       uint32_t systemError = 0) {
  ExtractOutcome outcome;
  outcome.status = status;
  outcome.file = file;
  outcome.detail = detail;
  outcome.systemError = systemError;
  outcome.dataSize = 1000;
  return outcome;
}

// A language table with the given keys; every other key gives its default.
auto Language(std::map<std::string, std::string> texts) {
  // Captures a copy of the table, so the lookup stays valid after Language returns.
  return [texts](const std::string& key, const std::string& fallback) {
    const auto found = texts.find(key);
    return found == texts.end() ? fallback : found->second;
  };
}

}  // namespace

// SaveState {24, 12.9} supplies the file size and the bytes free, and 12.9 is printed as 12. Only
// s7 is translated in the German table. Its text replaces the whole default for a bad checksum,
// and for damage or a missing volume it replaces the file and damage lines while the detail still
// follows. Folder and save failures keep their default wording.
TEST(SetupFailure, TextsInThePackagesWords) {
  const auto english = Language({});
  const auto german = Language({{"s7", "Prüfsumme falsch!"}});
  const SaveState state{24, 12.9};
  struct Case {
    const char* what;
    ExtractOutcome outcome;
    LangLookup lang;
    std::string text;
  } cases[] = {
      {"cancelled: nothing to tell", Outcome(ExtractStatus::kCancelled, "P.exe.002", ""), english, ""},
      {"bad checksum, default words", Outcome(ExtractStatus::kBadChecksum, "P.exe", "fails"), english,
       "Bad CRC!<P>This indicates that your setup file might be corrupted..."},
      {"bad checksum, the package's words", Outcome(ExtractStatus::kBadChecksum, "P.exe", "fails"), german,
       "Prüfsumme falsch!"},
      {"damage, default words name the file", Outcome(ExtractStatus::kDamaged, "C:\\P.exe", "No engine."), english,
       "C:\\P.exe<P><P>The setup file is damaged and cannot be unpacked!<P><P>No engine."},
      {"damage, the package's words", Outcome(ExtractStatus::kDamaged, "C:\\P.exe", "No engine."), german,
       "Prüfsumme falsch!<P><P>No engine."},
      {"missing volume of a hidden setup", Outcome(ExtractStatus::kVolumeMissing, "P.exe.003", "Volume 3 is missing."),
       german, "Prüfsumme falsch!<P><P>Volume 3 is missing."},
      {"folder", Outcome(ExtractStatus::kFolderFailed, "Q:\\x", "Path not found"), german,
       "Q:\\x<P><P>Unable to create Directory!<P><P>Path not found"},
      {"file", Outcome(ExtractStatus::kSaveFailed, "C:\\T\\a.bin", "Disk full"), german,
       "C:\\T\\a.bin<P><P>Unable to save Extracted File!<P><P>Disk full<P>  Data Size: <T>1000 Bytes<P>"
       "  File Size:  <T>24 Bytes<P>  Bytes Free: <T>12 Bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureText(c.outcome, c.lang, state), c.text) << c.what;
}

// A save or folder failure maps by its system error: the disk-full codes give kExitNoSpace and the
// others give kExitCannotWrite. A bad checksum, damage or a missing volume give kExitSetupFailed,
// and kCancelled gives kExitSetupCancelled.
TEST(SetupFailure, ExitCodesTellWhatHappened) {
  struct Case {
    ExtractStatus status;
    uint32_t systemError;
    uint32_t code;
  } cases[] = {
      {ExtractStatus::kDone, 0, kExitOk},
      {ExtractStatus::kCancelled, 0, kExitSetupCancelled},
      {ExtractStatus::kBadChecksum, 0, kExitSetupFailed},
      {ExtractStatus::kDamaged, 0, kExitSetupFailed},
      {ExtractStatus::kVolumeMissing, 0, kExitSetupFailed},
      {ExtractStatus::kSaveFailed, 112, kExitNoSpace},   // ERROR_DISK_FULL
      {ExtractStatus::kSaveFailed, 39, kExitNoSpace},    // ERROR_HANDLE_DISK_FULL
      {ExtractStatus::kSaveFailed, 5, kExitCannotWrite},  // ERROR_ACCESS_DENIED
      {ExtractStatus::kFolderFailed, 3, kExitCannotWrite},
      {ExtractStatus::kFolderFailed, 112, kExitNoSpace},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FailureExitCode(Outcome(c.status, "f", "d", c.systemError)), c.code)
        << int(c.status) << " " << c.systemError;
  // Every failure of the stub's own is told apart from success.
  for (const auto& c : cases)
    if (c.status != ExtractStatus::kDone) EXPECT_NE(FailureExitCode(Outcome(c.status, "f", "d", c.systemError)), 0u);
}
