// The agent's test mode read from the per-user registry under Wine: which
// values turn it on, that it holds for the day written only, and when the
// registry is read again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "update/AgentState.win.h"
#include "update/TestMode.win.h"

using namespace stub;

namespace {

const char kKey[] = "Software\\Brellow\\Vireo\\AutoUpdate";

// DD-MMM-YYYY of today shifted by `days`, written independently of the program.
std::string DayText(int days) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME file;
  SystemTimeToFileTime(&now, &file);
  ULARGE_INTEGER value;
  value.LowPart = file.dwLowDateTime;
  value.HighPart = file.dwHighDateTime;
  value.QuadPart += int64_t(days) * 86400LL * 10000000LL;
  file.dwLowDateTime = value.LowPart;
  file.dwHighDateTime = value.HighPart;
  SYSTEMTIME day;
  FileTimeToSystemTime(&file, &day);
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char text[32];
  wsprintfA(text, "%02u-%s-%04u", unsigned(day.wDay), kMonths[day.wMonth - 1], unsigned(day.wYear));
  return text;
}

// The agent's key with the three values as each test sets them; the values
// are removed again at the end, so no other test sees them.
class TestModeKey : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    Clear();
    Agent() = AgentState();
  }
  void TearDown() override {
    Clear();
    RegCloseKey(key_);
    Agent() = AgentState();
  }
  void Clear() {
    for (const char* name : {"TestMode", "TestModeDate", "TestModeURL"}) RegDeleteValueA(key_, name);
  }
  // Sets a value, or removes it for a null text.
  void Set(const char* name, const char* text) {
    if (!text) {
      RegDeleteValueA(key_, name);
      return;
    }
    ASSERT_EQ(RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1)),
              ERROR_SUCCESS);
  }

  HKEY key_ = nullptr;
};

}  // namespace

TEST_F(TestModeKey, HoldsForTheValueOneOnTheDayWritten) {
  const std::string today = DayText(0), yesterday = DayText(-1), tomorrow = DayText(1);
  std::string lower = today;
  for (char& c : lower) c = char(tolower(c));
  struct Case { const char* what; const char* mode; std::string date; bool want; } cases[] = {
      {"on for today", "1", today, true},
      {"on, written yesterday", "1", yesterday, false},
      {"on, written for tomorrow", "1", tomorrow, false},
      {"month in lower case", "1", lower, false},
      {"off for today", "0", today, false},
      {"mode missing", nullptr, today, false},
      {"yes is no one", "yes", today, false},
  };
  for (const auto& c : cases) {
    Set("TestMode", c.mode);
    Set("TestModeDate", c.date.c_str());
    Set("TestModeURL", "C:\\Updates\\Test");
    EXPECT_EQ(CheckTestMode(true), c.want) << c.what;
    EXPECT_EQ(Agent().testMode, c.want) << c.what;
    // The address is read whether or not test mode holds.
    EXPECT_EQ(Agent().testModeURL, "C:\\Updates\\Test") << c.what;
  }
  Set("TestModeDate", nullptr);
  Set("TestModeURL", nullptr);
  EXPECT_FALSE(CheckTestMode(true)) << "date missing";
  EXPECT_EQ(Agent().testModeURL, "");
}

TEST_F(TestModeKey, UnforcedReadsWaitThirtySecondsSinceTheLastCall) {
  Set("TestMode", "1");
  Set("TestModeDate", DayText(0).c_str());
  EXPECT_TRUE(CheckTestMode(true));

  // Switched off meanwhile: a call soon after keeps the value last read...
  Set("TestMode", "0");
  EXPECT_TRUE(CheckTestMode(false));
  // ...also 20 s later, and that call counts as the last one.
  Agent().testModeReadTime = GetTickCount() - 20000;
  EXPECT_TRUE(CheckTestMode(false));
  EXPECT_LE(GetTickCount() - Agent().testModeReadTime, 5000u);
  EXPECT_TRUE(CheckTestMode(false));
  // More than 30 s after the last call the registry is read again.
  Agent().testModeReadTime = GetTickCount() - 31000;
  EXPECT_FALSE(CheckTestMode(false));
  Set("TestMode", "1");
  EXPECT_FALSE(CheckTestMode(false));
  EXPECT_TRUE(CheckTestMode(true));  // forced: at once
}
