// Shell folders for real under Wine: the basic folders, the shell's answers
// and the chains over them, the registry folders, and the origin switch of a
// started copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "env/ShellFolders.win.h"
#include "platform_support.h"
#include "util/Files.win.h"
#include "util/Registry.win.h"
#include "util/Text.h"

using namespace stub;

namespace {

bool EndsWithOneBackslash(const std::string& path) {
  return path.size() >= 2 && path.back() == '\\' && path[path.size() - 2] != '\\';
}

}  // namespace

TEST(ShellFoldersLive, EveryGetterGivesAnExistingFolderWithExactlyOneOrNoBackslash) {
  using Getter = std::string (*)(bool);
  struct Case { const char* name; Getter getter; } cases[] = {
      {"ExeDir", GetExeDir},
      {"WindowsDir", GetWindowsDir},
      {"SystemDir", GetSystemDir},
      {"TempDir", GetTempDir},
      {"ProfileFallback", GetProfileFallbackDir},
      {"User", GetUserDir},
      {"DocumentsAndSettings", GetDocumentsAndSettingsDir},
      {"AllUsers", GetAllUsersDir},
      {"UserAppData", GetUserAppDataDir},
      {"UserLocalAppData", GetUserLocalAppDataDir},
      {"AllUsersAppData", GetAllUsersAppDataDir},
      {"MyDocuments", GetMyDocumentsDir},
      {"AllUsersDocuments", GetAllUsersDocumentsDir},
      {"UserStartMenu", GetUserStartMenuDir},
      {"AllUsersStartMenu", GetAllUsersStartMenuDir},
      {"UserPrograms", GetUserStartProgramMenuDir},
      {"AllUsersPrograms", GetAllUsersStartProgramMenuDir},
      {"UserDesktop", GetUserDesktopDir},
      {"AllUsersDesktop", GetAllUsersDesktopDir},
  };
  for (const auto& c : cases) {
    const std::string with = c.getter(true), without = c.getter(false);
    EXPECT_TRUE(EndsWithOneBackslash(with)) << c.name << ": " << with;
    EXPECT_EQ(with, without + "\\") << c.name;
    EXPECT_TRUE(DirectoryExists(without)) << c.name << ": " << without;
  }
}

TEST(ShellFoldersLive, BasicFoldersMatchTheSystem) {
  EXPECT_EQ(GetExeDir(true), test::TestsFolder());
  EXPECT_TRUE(EndsWithNoCase(GetExePath(), "\\platform_tests.exe"));
  EXPECT_TRUE(SameTextNoCase(GetWindowsDir(false), "C:\\windows"));
  EXPECT_TRUE(SameTextNoCase(GetSystemDir(true), "C:\\windows\\system32\\"));
  EXPECT_TRUE(SameTextNoCase(GetSystem16Dir(), "C:\\windows\\system"));
  EXPECT_TRUE(DirectoryExists(GetFontDir()));
  EXPECT_TRUE(SameTextNoCase(GetProgramFilesDir(), "C:\\Program Files"));
  EXPECT_TRUE(SameTextNoCase(GetCommonFilesDir(), "C:\\Program Files\\Common Files"));
  EXPECT_TRUE(DirectoryExists(GetStartMenuDir())) << GetStartMenuDir();
}

TEST(ShellFoldersLive, ProfileFoldersDeriveFromTheDocumentsFolder) {
  const std::string documents = ShellFolderPath(kFolderPersonal);
  ASSERT_TRUE(DirectoryExists(documents)) << documents;
  EXPECT_EQ(GetMyDocumentsDir(false), documents);
  EXPECT_EQ(GetUserDir(true), FolderPart(documents));
  EXPECT_EQ(GetDocumentsAndSettingsDir(true), FolderPart(GetUserDir(false)));
  const std::string common = ShellFolderPath(kFolderCommonAppData);
  ASSERT_TRUE(DirectoryExists(common)) << common;
  EXPECT_EQ(GetAllUsersDir(true), FolderPart(common));
  EXPECT_EQ(GetUserStartMenuDir(false), ShellSpecialFolder(kFolderStartMenu));
  EXPECT_EQ(GetUserDesktopDir(false), ShellSpecialFolder(kFolderDesktop));
  EXPECT_EQ(ShellSpecialFolder(0x7FFF), "");  // an id the shell does not know
  EXPECT_EQ(ShellFolderPath(0x7FFF), "");
}

// Run as a child with "/OriginExe=..." on its command line (see below).
TEST(ShellFoldersLive, DISABLED_OriginChild) {
  char expected[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("STUB_EXPECT_ORIGIN", expected, MAX_PATH), 0u);
  EXPECT_EQ(GetOriginExe(), expected);
  EXPECT_EQ(GetOriginDir(), FixTrailingBackslash(FolderPart(expected), false));
  EXPECT_EQ(GetOriginExe(), expected);  // remembered
}

TEST(ShellFoldersLive, OriginNamesTheStartedPackageOrElseThisProgram) {
  EXPECT_EQ(GetOriginExe(), GetExePath());
  EXPECT_EQ(GetOriginDir(), GetExeDir(false));

  SetEnvironmentVariableA("STUB_EXPECT_ORIGIN", "C:\\Down Loads\\Setup.exe");
  DWORD code = 99;
  ASSERT_TRUE(test::RunAndWait("\"" + GetExePath() +
                                   "\" --gtest_also_run_disabled_tests --gtest_filter=ShellFoldersLive.DISABLED_OriginChild"
                                   " /OriginExe=\"C:\\Down Loads\\Setup.exe\" /TH_ID=3",
                               60000, &code));
  SetEnvironmentVariableA("STUB_EXPECT_ORIGIN", nullptr);
  EXPECT_EQ(code, 0u);
}

// The registry-based folders read the places the system keeps them: the
// user's shell-folder list for fonts and the start menu. The values are set
// for the test with the system's "reg" tool and put back at the end.
class ShellFolderValues : public ::testing::Test {
 protected:
  static constexpr const char* kKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value == kAbsent)
        Reg("delete \"" + std::string(kKey) + "\" /v \"" + name + "\" /f");
      else
        Reg("add \"" + std::string(kKey) + "\" /v \"" + name + "\" /t REG_SZ /d \"" + value + "\" /f");
    }
  }
  // Sets one value of the shell-folder list, keeping its first value to put back.
  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) saved_[name] = ReadRegString(kKey, name.c_str(), kAbsent);
    Reg("add \"" + std::string(kKey) + "\" /v \"" + name + "\" /t REG_SZ /d \"" + value + "\" /f");
  }
  static void Reg(const std::string& arguments) {
    DWORD code = 1;
    ASSERT_TRUE(test::RunAndWait("reg " + arguments, 30000, &code)) << arguments;
    ASSERT_EQ(code, 0u) << arguments;
  }
  static constexpr const char* kAbsent = "<absent>";
  std::map<std::string, std::string> saved_;
};

TEST_F(ShellFolderValues, FontsAndStartMenuComeFromTheUsersShellFolderList) {
  test::TempDir dir;
  Set("Fonts", dir.path());
  EXPECT_EQ(GetFontDir(), dir.path());
  Set("Fonts", dir.Path("missing"));  // a folder that does not exist: the Windows folder's Fonts
  EXPECT_EQ(GetFontDir(), GetWindowsDir(true) + "Fonts");

  Set("Start Menu", "C:\\Nowhere\\Start Menu");  // taken as stored, without an existence test
  EXPECT_EQ(GetStartMenuDir(), "C:\\Nowhere\\Start Menu");
}
