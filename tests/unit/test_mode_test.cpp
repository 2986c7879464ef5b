#include <gtest/gtest.h>

#include "update/TestMode.h"

using namespace stub;

TEST(TestMode, HoldsOnlyForOneOnTheDayWritten) {
  const std::string today = "09-DEC-2025";
  struct Case { const char* mode; const char* date; bool want; } cases[] = {
      {"1", "09-DEC-2025", true},
      {"0", "09-DEC-2025", false},
      {"", "09-DEC-2025", false},
      {"2", "09-DEC-2025", false},
      {" 1", "09-DEC-2025", false},   // compared exactly, no trimming
      {"1 ", "09-DEC-2025", false},
      {"1", "08-DEC-2025", false},    // yesterday: lapsed by itself
      {"1", "10-DEC-2025", false},
      {"1", "09-Dec-2025", false},    // case-sensitive
      {"1", "9-DEC-2025", false},
      {"1", "09-DEC-2025 ", false},
      {"1", "", false},
      {"1", "09-DEC-2024", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TestModeHolds(c.mode, c.date, today), c.want) << c.mode << "|" << c.date;
}

TEST(TestMode, RegistryIsReadWhenForcedOrAfterThirtySeconds) {
  struct Case { bool force; uint32_t now; uint32_t last; bool want; } cases[] = {
      {true, 1000, 1000, true},
      {false, 1000, 1000, false},
      {false, 31000, 1000, false},        // exactly 30 s: not yet
      {false, 31001, 1000, true},
      {false, 30000, 0, false},           // never read, early after boot
      {false, 30001, 0, true},
      {false, 0x00000100u, 0xFFFFF000u, false},  // the tick count wrapped 4.3 s ago
      {false, 0x00007000u, 0xFFFFF000u, true},   // wrapped 32.8 s ago
      {false, 0xFFFFB000u, 0xFFFFA000u, false},  // 4 s before the wrap
      {true, 0xFFFFB000u, 0xFFFFA000u, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TestModeReadDue(c.force, c.now, c.last), c.want) << c.force << " " << c.now << " " << c.last;
}
