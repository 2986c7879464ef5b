// INI settings files under Wine: the system's INI semantics as the program
// relies on them, and bad files, locks and folders that give defaults.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform_support.h"
#include "util/Files.win.h"
#include "util/Ini.win.h"

using namespace stub;

namespace {

std::string Slurp(const std::string& path) {
  std::string text;
  ReadFileText(path, 0, text);
  return text;
}

}  // namespace

TEST(Ini, NamesIgnoreCaseAndAMissingFileIsCreatedOnWrite) {
  test::TempDir dir;
  const std::string file = dir.Path("Prod.original");
  ASSERT_FALSE(FileExists(file));
  ASSERT_TRUE(WriteIniString(file, "OriginalSetup", "ProgramName", "Demo Product"));
  EXPECT_TRUE(FileExists(file));
  struct Case { const char* section; const char* key; } spellings[] = {
      {"OriginalSetup", "ProgramName"}, {"ORIGINALSETUP", "programname"}, {"originalsetup", "PrOgRaMnAmE"}};
  for (const auto& c : spellings) EXPECT_EQ(ReadIniString(file, c.section, c.key, "none"), "Demo Product") << c.section;

  // A second write with other spellings replaces the one value.
  ASSERT_TRUE(WriteIniString(file, "ORIGINALSETUP", "programNAME", "Second"));
  EXPECT_EQ(ReadIniString(file, "OriginalSetup", "ProgramName", "none"), "Second");
  EXPECT_EQ(Slurp(file).find("Demo Product"), std::string::npos);
}

TEST(Ini, MissingOrEmptyValuesGiveTheDefaultUntouched) {
  test::TempDir dir;
  const std::string file = dir.Path("values.ini");
  // A key above every section header: an empty section name must not reach it.
  ASSERT_TRUE(WriteTextFile(file, "Set=nameless\r\n[S]\r\nEmpty=\r\nBlank=   \r\nSet=x\r\n", 0, false));
  struct Case { std::string file, section, key, fallback, want; } cases[] = {
      {file, "S", "Set", "d", "x"},
      {file, "S", "Empty", "d", "d"},
      {file, "S", "Blank", "d", "d"},
      {file, "S", "Missing", "d", "d"},
      {file, "Other", "Set", "d", "d"},
      {file, "", "Set", "d", "d"},  // no section named: the file is not asked
      {dir.Path("absent.ini"), "S", "Set", "d", "d"},
      {file, "S", "Missing", "ends with blanks  ", "ends with blanks  "},  // the default comes back as given
      {file, "S", "Missing", std::string(12000, 'd'), std::string(12000, 'd')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadIniString(c.file, c.section.c_str(), c.key.c_str(), c.fallback), c.want) << c.section << "/" << c.key;
  EXPECT_FALSE(FileExists(dir.Path("absent.ini")));  // reading creates nothing
}

TEST(Ini, LongValuesAreCutAtTheReadLimit) {
  test::TempDir dir;
  const std::string file = dir.Path("long.ini");
  std::string value(20000, 'v');
  value[10239] = 'L';  // the last character kept
  value[10240] = 'X';  // the first character cut
  ASSERT_TRUE(WriteIniString(file, "S", "Long", value));
  const std::string read = ReadIniString(file, "S", "Long", "d");
  EXPECT_EQ(read.size(), 10240u);
  EXPECT_EQ(read.back(), 'L');
  EXPECT_EQ(read, value.substr(0, 10240));
  // A value of exactly the limit is not cut.
  ASSERT_TRUE(WriteIniString(file, "S", "Exact", std::string(10240, 'e')));
  EXPECT_EQ(ReadIniString(file, "S", "Exact", "d").size(), 10240u);
}

TEST(Ini, IntegersFollowTheIntegerTextRule) {
  test::TempDir dir;
  const std::string file = dir.Path("numbers.ini");
  struct Case { const char* stored; int64_t want; } cases[] = {
      {"12abc", -99},
      {"$1F", 31},
      {"0x1f", 31},
      {"-7", -7},
      {"  42  ", 42},
      {"", -99},
      {"abc", -99},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", -99},  // out of range
      {"3974450587", 3974450587LL},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteIniString(file, "N", "Value", c.stored));
    EXPECT_EQ(ReadIniInt64(file, "N", "Value", -99), c.want) << c.stored;
  }
  EXPECT_EQ(ReadIniInt64(file, "N", "Missing", INT64_MIN), INT64_MIN);

  const int64_t written[] = {0, -5, 3974450587LL, INT64_MIN, INT64_MAX};
  for (int64_t value : written) {
    ASSERT_TRUE(WriteIniInt64(file, "N", "Written", value));
    EXPECT_EQ(ReadIniInt64(file, "N", "Written", 1), value);
    EXPECT_EQ(ReadIniString(file, "N", "Written", ""), std::to_string(value));
  }
}

TEST(Ini, BadFilesLocksAndMissingFoldersGiveDefaultsAndWriteNothing) {
  test::TempDir dir;
  // Files that are not INI text.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += char((i * 37) & 0xFF);
  struct Bad { const char* name; std::string content; } bad[] = {
      {"binary.ini", binary},
      {"prose.ini", "This is a letter, not settings.\r\nKey=without section\r\n"},
      {"broken.ini", "[S\r\nKey=value\r\n"},  // a section line without its bracket
      {"empty.ini", ""},
  };
  for (const auto& b : bad) {
    const std::string file = dir.Path(b.name);
    ASSERT_TRUE(WriteTextFile(file, b.content, 0, false));
    EXPECT_EQ(ReadIniString(file, "S", "Key", "dflt"), "dflt") << b.name;
    EXPECT_EQ(ReadIniInt64(file, "S", "Key", 7), 7) << b.name;
  }

  // A file locked by another program: reads give defaults, writes fail and change nothing.
  const std::string locked = dir.Path("locked settings.ini");
  ASSERT_TRUE(WriteIniString(locked, "S", "Key", "old"));
  const std::string before = Slurp(locked);
  {
    HANDLE other = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadIniString(locked, "S", "Key", "dflt"), "dflt");
    EXPECT_FALSE(WriteIniString(locked, "S", "Key", "new"));
    CloseHandle(other);
  }
  EXPECT_EQ(Slurp(locked), before);
  EXPECT_EQ(ReadIniString(locked, "S", "Key", "dflt"), "old");

  // A missing folder is not created by a write.
  const std::string missing = dir.Path("no folder") + "\\x.ini";
  EXPECT_FALSE(WriteIniString(missing, "S", "Key", "v"));
  EXPECT_FALSE(DirectoryExists(dir.Path("no folder")));
  EXPECT_EQ(ReadIniString(missing, "S", "Key", "dflt"), "dflt");
}
