// Path variables over the running system under Wine: folders named from the
// system's answers, relative steps resolved by the system, and no folder
// created by naming it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "env/PathVariables.win.h"
#include "env/ShellFolders.win.h"
#include "util/Files.win.h"
#include "util/Text.h"

using namespace stub;

TEST(PathVariablesLive, SystemFoldersAndInstallFolders) {
  SetInstallDirs("C:\\Program Files\\Demo", "", "");
  struct Case { std::string text, want; } cases[] = {
      {"<WinDir>notepad.exe", GetWindowsDir(true) + "notepad.exe"},
      {"<WinSysDir>\\cmd.exe", GetSystemDir(true) + "cmd.exe"},
      {"\"<InstallDir>Demo.exe\" /x", "\"C:\\Program Files\\Demo\\Demo.exe\" /x"},
      {"<InstallDir>bin\\..\\Demo.exe", "C:\\Program Files\\Demo\\Demo.exe"},
      {"<SrcDir>x.exe", GetExeDir(true) + "x.exe"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPathVariables(c.text, "\\"), c.want) << c.text;
}

TEST(PathVariablesLive, UnresolvableGivesEmptyText) {
  SetInstallDirs("", "", "");
  for (const char* text : {"<InstallDir>Demo.exe", "<RunTimeDir_1>x.exe", "Demo.exe", "<Nonsense>x.exe"})
    EXPECT_EQ(ExpandPathVariables(text, "\\"), "") << text;
}

TEST(PathVariablesLive, NamingAMissingStandardFolderDoesNotCreateIt) {
  // The shell creates a missing application-data folder when asked with its create flag.
  const std::string folder = GetUserAppDataDir(false);
  ASSERT_FALSE(folder.empty());
  const std::string moved = folder + ".moved";
  ASSERT_TRUE(MoveFileA(folder.c_str(), moved.c_str()));
  const std::string expanded = ExpandPathVariables("<UserAppDataDir>Demo\\x.ini", "\\");
  const bool created = DirectoryExists(folder);
  RemoveDirectoryA(folder.c_str());
  MoveFileA(moved.c_str(), folder.c_str());
  EXPECT_FALSE(created);
  EXPECT_FALSE(expanded.empty());
}
