// The agent's settings files on disk under Wine: paths beside the program,
// the timing writers with their readable companions, overrides over the
// information file, and files that are missing, locked or not INI text.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform_support.h"
#include "update/Settings.win.h"
#include "util/Clock.win.h"
#include "util/Files.win.h"
#include "util/Ini.win.h"

using namespace stub;

namespace {

// Reads through the system's profile API rather than the code under test. The "<missing>" default
// tells an absent key apart from an empty one.
std::string RawValue(const std::string& file, const char* section, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Settings files beside the test program, named for this test and removed at the end.
class AgentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name includes the process id so that concurrent runs do not share files. The original
    // file's name is built from the same stem.
    SetSettingsInfoFileName("StubSettingsTest_" + std::to_string(GetCurrentProcessId()) + ".2024.info");
  }
  void TearDown() override {
    DeleteFileA(OriginalFilePath().c_str());
    DeleteFileA(InfoFilePath().c_str());
    // All eight override slots are set to 255, the value that defers to the information file, so
    // that overrides do not carry into later tests.
    ParseOverrideText("|255|255|255|255|255|255|255|255|");
  }
};

}  // namespace

TEST_F(AgentFiles, BothFilesLieBesideTheProgram) {
  const std::string stem = test::TestsFolder() + "StubSettingsTest_" + std::to_string(GetCurrentProcessId());
  // The original file drops the ".2024.info" suffix and takes ".original"; both files sit in the
  // tests folder.
  EXPECT_EQ(OriginalFilePath(), stem + ".original");
  EXPECT_EQ(InfoFilePath(), stem + ".2024.info");
}

TEST_F(AgentFiles, ProbeSecondsLastIsWrittenWithItsReadableCompanion) {
  // The file must be absent first, so that the write is shown to create it.
  ASSERT_FALSE(FileExists(OriginalFilePath()));
  OriginalSettings original = OriginalFile();
  EXPECT_TRUE(original.WriteProbeSecondsLast(3974450587LL));  // a missing file is created
  EXPECT_EQ(RawValue(OriginalFilePath(), "OriginalSetup", "ProbeSecondsLast"), "3974450587");
  const LocaleDateFormat locale = UserLocaleDateFormat();
  // The "__" companion holds the same instant as readable text, and its time separator comes from
  // the user's locale, so the expected text is assembled from UserLocaleDateFormat.
  EXPECT_EQ(RawValue(OriginalFilePath(), "OriginalSetup", "__ProbeSecondsLast"),
            "09-DEC-2025 14" + locale.timeSeparator + "03" + locale.timeSeparator + "07");
  // A fresh OriginalFile() reads the value from disk, not from the writer object.
  EXPECT_EQ(OriginalFile().ProbeSecondsLast(), 3974450587LL);  // read back at once

  const int64_t now = GetNowSeconds();
  original.WriteReAskSecondsLast(now);
  EXPECT_EQ(OriginalFile().ReAskSecondsLast(), now);
  EXPECT_EQ(RawValue(OriginalFilePath(), "OriginalSetup", "__ReAskSecondsLast"), SecondsDateText(now));

  original.WriteVersionOriginal(-3);
  original.WriteStamp(2024);
  original.WriteProbeSecondsInterval(86400);
  // A negative version is stored as plain signed decimal text.
  EXPECT_EQ(RawValue(OriginalFilePath(), "OriginalSetup", "VersionOriginal"), "-3");
  EXPECT_EQ(OriginalFile().VersionOriginal(), -3);
  EXPECT_EQ(OriginalFile().Stamp(), 2024);
  EXPECT_EQ(OriginalFile().ProbeSecondsInterval(), 86400);
}

TEST_F(AgentFiles, AnotherWriterIsSeenAtTheNextRead) {
  // The plain agent and its transient copy share the file: no value is cached.
  OriginalSettings original = OriginalFile();
  EXPECT_EQ(original.ProgramName(), "");
  // Section and key names match regardless of case: "originalsetup" and "PROGRAMNAME" reach what
  // ProgramName reads.
  ASSERT_TRUE(WriteIniString(OriginalFilePath(), "originalsetup", "PROGRAMNAME", "Demo Product"));
  EXPECT_EQ(original.ProgramName(), "Demo Product");
  ASSERT_TRUE(WriteIniString(OriginalFilePath(), "AutoUpdate", "s34", "Neue Version"));
  EXPECT_EQ(original.AutoUpdateText(34), "Neue Version");
  // An absent AutoUpdate text falls back to a built-in word, "Download" for slot 35.
  EXPECT_EQ(original.AutoUpdateText(35), "Download");
}

TEST_F(AgentFiles, InformationFileSwitchesAndOverrides) {
  ASSERT_TRUE(WriteTextFile(InfoFilePath(),
                            "[NewSetup]\r\nRequestConfirmationBeforeDownload=1\r\nBackgroundUpdate=01\r\n"
                            "VersionNew=4294967297\r\nShutDownMethod=Using WM_CLOSE\r\n"
                            "[General]\r\nAutoInform=01\r\n",
                            0, false));
  InfoSettings info = InfoFile();
  EXPECT_TRUE(info.RequestConfirmationBeforeDownload());
  // Switches are not parsed alike: "01" turns AutoInform on but leaves BackgroundUpdate off.
  EXPECT_FALSE(info.BackgroundUpdate());
  EXPECT_TRUE(info.AutoInformOn());
  // 4294967297 is 2^32 + 1 and reads back as 1, so only the low 32 bits are kept.
  EXPECT_EQ(info.VersionNew(), 1);
  EXPECT_EQ(info.ShutDownMethod(), "Using WM_CLOSE");

  // An override slot of 0 forces a switch off and 1 forces it on, whatever the file says; 255
  // hands the switch back to the file.
  SetOverrideSlot(kSlotConfirmDownload, 0);  // never confirm, whatever the file says
  EXPECT_FALSE(InfoFile().RequestConfirmationBeforeDownload());
  SetOverrideSlot(kSlotBackgroundUpdate, 1);
  EXPECT_TRUE(InfoFile().BackgroundUpdate());
  SetOverrideSlot(kSlotConfirmDownload, 255);  // back to the file
  EXPECT_TRUE(InfoFile().RequestConfirmationBeforeDownload());
}

TEST_F(AgentFiles, MissingBrokenAndLockedFilesReadAsDefaults) {
  // The binary case passes an explicit length of 26 so that its zero bytes stay in the file. Its
  // section header after a zero still yields no VersionNew.
  struct Case { const char* what; std::string content; } cases[] = {
      {"an error page", "<html><body><h1>404 Not Found</h1></body></html>"},
      {"an empty fetch", ""},
      {"binary bytes", std::string("\x00\xFF\x01[NewSetup]\x00VersionNew=9", 26)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTextFile(InfoFilePath(), c.content, 0, false));
    InfoSettings info = InfoFile();
    EXPECT_EQ(info.VersionNew(), 0) << c.what;
    EXPECT_EQ(info.DownloadURL_UPDATE(), "") << c.what;
    // Defaults when nothing usable is read: version 0, an empty URL, a width of 360 and no install
    // confirmation.
    EXPECT_EQ(info.AutoInformW(), 360) << c.what;
    EXPECT_FALSE(info.RequestConfirmationBeforeInstall()) << c.what;
  }
  DeleteFileA(InfoFilePath().c_str());
  EXPECT_EQ(InfoFile().AutoInformH(), 360);
  EXPECT_EQ(OriginalFile().FontName(), "Tahoma");
  EXPECT_FALSE(FileExists(OriginalFilePath()));  // reading creates nothing

  // A locked original file: writes are lost without harm, reads give defaults.
  ASSERT_TRUE(WriteIniInt64(OriginalFilePath(), "OriginalSetup", "ProbeSecondsLast", 42));
  std::string before;
  ReadFileText(OriginalFilePath(), 0, before);
  // Opening with share mode 0 makes every other open of the file fail until the handle is closed.
  HANDLE other = CreateFileA(OriginalFilePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(OriginalFile().WriteProbeSecondsLast(99));
  EXPECT_EQ(OriginalFile().ProbeSecondsLast(), 0);
  CloseHandle(other);
  std::string after;
  ReadFileText(OriginalFilePath(), 0, after);
  // The failed write left the file byte for byte unchanged, and 42 reads back once the lock is
  // gone.
  EXPECT_EQ(after, before);
  EXPECT_EQ(OriginalFile().ProbeSecondsLast(), 42);
}
