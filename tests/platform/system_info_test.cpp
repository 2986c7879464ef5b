// System information under Wine: version family, names, file versions, error
// texts, the developer switch, opening files and binding functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform_support.h"
#include "util/Files.win.h"
#include "util/Registry.win.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

using namespace stub;

TEST(SystemInfo, WineIsOfTheNtFamily) {
  EXPECT_TRUE(IsWinNT());
  EXPECT_EQ(WindowsVersionKey(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
}

// Each name must be non-empty and equal to its own Trim, so neither getter may hand back leading
// or trailing blanks.
TEST(SystemInfo, NamesAreTrimmedAndPresent) {
  const std::string names[] = {GetLoggedUserName(), GetComputerNameText()};
  for (const auto& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, Trim(name));
  }
  // An unknown account gives an empty domain rather than failing, while the logged-on user's own
  // account must resolve to a non-empty domain that matches the current one.
  EXPECT_EQ(GetAccountDomain("no-such-account-anywhere-42"), "");
  EXPECT_EQ(GetCurrentDomainName(), GetAccountDomain(GetLoggedUserName()));
  EXPECT_FALSE(GetCurrentDomainName().empty());
}

// Sets or removes the owner values of the version key, and puts the old ones back.
class RegisteredNames : public ::testing::Test {
 protected:
  // The reg tool takes the short HKLM root form, unlike the long form WindowsVersionKey returns.
  static constexpr const char* kKey = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  void SetUp() override {
    for (const char* name : {"RegisteredOwner", "RegisteredOrganization"}) {
      // ReadRegString takes its third argument as the default for a missing value, so a marker
      // beginning with a control character tells an absent value from an empty one; absent names
      // are dropped from saved_ so TearDown deletes them instead of writing the marker back.
      const std::string marker = "\x01missing";
      saved_[name] = ReadRegString(kKey, name, marker.c_str());
      if (saved_[name] == marker) saved_.erase(name);
    }
  }
  // A name that was absent before SetUp is deleted again, so the key ends as it began whatever the
  // test changed.
  void TearDown() override {
    for (const char* name : {"RegisteredOwner", "RegisteredOrganization"}) {
      auto found = saved_.find(name);
      if (found != saved_.end()) Set(name, found->second);
      else Remove(name);
    }
  }
  // The value is quoted so blanks inside it survive, and /f lets reg overwrite without asking.
  static void Set(const std::string& name, const std::string& value) {
    DWORD code = 1;
    test::RunAndWait("reg add \"" + std::string(kKey) + "\" /v " + name + " /t REG_SZ /d \"" + value + "\" /f", 30000,
                     &code);
    ASSERT_EQ(code, 0u);
  }
  // The outcome is not checked, so removing a value that is already gone, as TearDown does after
  // the test removed both, cannot fail the test.
  static void Remove(const std::string& name) {
    test::RunAndWait("reg delete \"" + std::string(kKey) + "\" /v " + name + " /f", 30000, nullptr);
  }
  std::map<std::string, std::string> saved_;
};

TEST_F(RegisteredNames, OwnerComesFromTheNtKeyOrElseTheLoggedOnUser) {
  // Blanks around stored values must be trimmed: "  Example Org " comes back as "Example Org".
  Set("RegisteredOwner", "  Ann Smith ");
  Set("RegisteredOrganization", "  Example Org ");
  EXPECT_EQ(GetRegisteredOwner(), "Ann Smith");
  EXPECT_EQ(GetRegisteredOrganization(), "Example Org");
  // With both values gone, the owner falls back to the logged-on user while the organization has
  // no fallback and is empty.
  Remove("RegisteredOwner");
  Remove("RegisteredOrganization");
  EXPECT_EQ(GetRegisteredOwner(), GetLoggedUserName());
  EXPECT_EQ(GetRegisteredOrganization(), "");
}

TEST(SystemInfo, FileVersionFromTheVersionResource) {
  EXPECT_EQ(GetFileVersionText(test::BesideTests("stub.exe")), "1.0.0.1");
  EXPECT_EQ(GetFileVersionText(""), "");  // the test program carries no version resource
  EXPECT_EQ(GetFileVersionText(test::BesideTests("no such file.exe")), "");
  test::TempDir dir;
  const std::string plain = dir.Path("plain.exe");
  // A file that begins with MZ but has no real headers yields no version either.
  ASSERT_TRUE(WriteTextFile(plain, "MZ not really a program", 0, false));
  EXPECT_EQ(GetFileVersionText(plain), "");
}

TEST(SystemInfo, LastErrorTextHasNoFinalPeriod) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  const std::string text = LastErrorText();
  EXPECT_FALSE(text.empty());
  // A known code must give real system text, not the packed fallback.
  EXPECT_NE(text, PackedText(kNoErrorText));
  EXPECT_EQ(text, CleanErrorText(text));  // nothing left to clean at its end
  // PosNoCase gives 0 when the phrase is absent, so a non-zero sum means at least one of the two
  // wordings occurs.
  EXPECT_NE(PosNoCase("not found", text) + PosNoCase("cannot find", text), 0) << text;

  // Codes with no system message fall back to the packed kNoErrorText; failures are logged in hex.
  const DWORD noText[] = {0x80000000u, 0xDEADBEEFu, 0x7FFFFFF0u};
  for (DWORD code : noText) {
    SetLastError(code);
    EXPECT_EQ(LastErrorText(), PackedText(kNoErrorText)) << std::hex << code;
  }
}

// Because the first answer is kept for the whole process, this only checks the environment if no
// earlier test in the process asked first.
TEST(SystemInfo, DeveloperModeIsReadOnceFromTheEnvironment) {
  SetEnvironmentVariableA("WRB", "579");
  EXPECT_TRUE(DeveloperMode());
  SetEnvironmentVariableA("WRB", "0");
  EXPECT_TRUE(DeveloperMode());  // the first answer is kept
  SetEnvironmentVariableA("WRB", nullptr);
}

TEST(SystemInfo, ShellOpenStartsTheFileAndReportsFailure) {
  test::TempDir dir;
  const std::string marker = dir.Path("opened marker.txt");
  // ShellOpen returns once cmd is started, not finished, so the marker is polled up to 200 times
  // 50 ms, about 10 s.
  ASSERT_TRUE(ShellOpen("cmd.exe", "/c echo opened> \"" + marker + "\"", SW_HIDE));
  for (int i = 0; i < 200 && !FileExists(marker); ++i) Sleep(50);
  EXPECT_TRUE(FileExists(marker));
  EXPECT_FALSE(ShellOpen(dir.Path("no such program.exe"), "", SW_HIDE));
}

TEST(SystemInfo, BindLibraryFunctionFindsOnlyWhatExists) {
  using TickFn = DWORD(WINAPI*)();
  // Calling through the pointer with the WINAPI convention proves the bound address is the real
  // function.
  auto tick = reinterpret_cast<TickFn>(BindLibraryFunction("kernel32.dll", "GetTickCount"));
  ASSERT_NE(tick, nullptr);
  EXPECT_NE(tick(), 0u);
  EXPECT_NE(BindLibraryFunction("SHFolder.dll", "SHGetFolderPathA"), nullptr);
  // A missing function and a missing library both give null.
  EXPECT_EQ(BindLibraryFunction("kernel32.dll", "NoSuchFunctionAnywhere"), nullptr);
  EXPECT_EQ(BindLibraryFunction("no_such_library_42.dll", "GetTickCount"), nullptr);
}
