// Registry reads under Wine: values of every type prepared with the system's
// own "reg" tool in a key of this test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform_support.h"
#include "util/Registry.win.h"
#include "util/SystemInfo.win.h"

using namespace stub;

namespace {

// A key of its own under HKCU\Software\StubTests, removed at the end.
class TestKey : public ::testing::Test {
 protected:
  void SetUp() override {
    subKey_ = "Software\\StubTests\\sys_registry_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(GetTickCount());
  }
  void TearDown() override { Reg("delete \"HKCU\\" + subKey_ + "\" /f"); }

  static void Reg(const std::string& arguments) {
    DWORD code = 1;
    ASSERT_TRUE(test::RunAndWait("reg " + arguments, 30000, &code)) << arguments;
    ASSERT_EQ(code, 0u) << arguments;
  }
  void Add(const std::string& name, const std::string& type, const std::string& data) {
    Reg("add \"HKCU\\" + subKey_ + "\" /v \"" + name + "\" /t " + type + " /d \"" + data + "\" /f");
  }
  std::string Path() const { return "HKCU\\" + subKey_; }

  std::string subKey_;
};

}  // namespace

TEST_F(TestKey, ValuesOfEveryTypeReadAsText) {
  Add("Text", "REG_SZ", "hello world");
  Add("Empty", "REG_SZ", "");
  Add("Number", "REG_DWORD", "0xFFFFFFFF");
  Add("Small", "REG_DWORD", "7");
  Add("Multi", "REG_MULTI_SZ", "a\\0b");
  Add("Expand", "REG_EXPAND_SZ", "%TEMP%\\x");
  Add("Binary", "REG_BINARY", "41420043");
  Reg("add \"HKCU\\" + subKey_ + "\" /ve /d \"the default\" /f");

  struct Case { const char* name; const char* want; } cases[] = {
      {"Text", "hello world"},
      {"text", "hello world"},    // value names ignore case
      {"Empty", ""},              // an existing empty value is not the default
      {"Number", "4294967295"},
      {"Small", "7"},
      {"Multi", "a<0>b"},
      {"Expand", "%TEMP%\\x"},   // not expanded
      {"Binary", "AB"},           // bytes up to the first zero
      {"", "the default"},        // the key's default value
      {"Missing", "fallback"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRegString(Path(), c.name, "fallback"), c.want) << c.name;
}

TEST_F(TestKey, EverySpellingOfThePathReachesTheKey) {
  Add("Text", "REG_SZ", "found");
  const std::string spellings[] = {
      "HKCU\\" + subKey_,
      "HKEY_CURRENT_USER\\" + subKey_,
      "hkcu\\" + subKey_,
      subKey_,                              // no root: the current user's
      "  HKCU\\" + subKey_ + " \t",
      "HKXY\\" + subKey_,                   // unknown root name: the current user's
  };
  for (const auto& path : spellings) EXPECT_EQ(ReadRegString(path, "Text", "fallback"), "found") << path;
  EXPECT_EQ(ReadRegString("HKLM\\" + subKey_, "Text", "fallback"), "fallback");
  EXPECT_EQ(ReadRegString(Path() + "\\No Such Key", "Text", "fallback"), "fallback");
  EXPECT_EQ(ReadRegString("HKCU", "No such value at the root", "fallback"), "fallback");
}

TEST_F(TestKey, ValuesLongerThanTheBufferReadAsMissing) {
  Add("Fits", "REG_SZ", std::string(10240, 'f'));  // 10240 characters and the closing zero
  Add("TooLong", "REG_SZ", std::string(10241, 't'));
  Add("Huge", "REG_SZ", std::string(20000, 'h'));
  EXPECT_EQ(ReadRegString(Path(), "Fits", "fallback"), std::string(10240, 'f'));
  EXPECT_EQ(ReadRegString(Path(), "TooLong", "fallback"), "fallback");
  EXPECT_EQ(ReadRegString(Path(), "Huge", "fallback"), "fallback");
}

TEST(Registry, ReadsTheMachineVersionKey) {
  EXPECT_FALSE(ReadRegString(WindowsVersionKey(), "CurrentVersion", "").empty());
  EXPECT_EQ(ReadRegString(WindowsVersionKey() + "\\No Such Key", "CurrentVersion", "fallback"), "fallback");
}
