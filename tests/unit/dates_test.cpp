/*
 * Checks the date helpers: conversion between calendar dates and seconds counted from 30 December
 * 1899, date patterns filled in from a locale, and the rule that picks a wait step.
 */
#include <gtest/gtest.h>

#include "util/Clock.h"
#include "util/Dates.h"

using namespace stub;

// Builds a DateTime field by field; any field not given is zero.
static DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  DateTime t;
  t.year = y; t.month = mo; t.day = d; t.hour = h; t.minute = mi; t.second = s; t.millisecond = ms;
  return t;
}

TEST(Moments, SecondsSince30December1899) {
  EXPECT_EQ(MomentFromDateTime(At(1899, 12, 30)), 0);
  EXPECT_EQ(MomentFromDateTime(At(1899, 12, 31)), 86400);
  // Two days to 1 January, 31 for January and 28 for February make 61 days.
  EXPECT_EQ(MomentFromDateTime(At(1900, 3, 1)), 61 * 86400LL);  // 1900 is no leap year
  EXPECT_EQ(DaysSinceEpoch(2000, 1, 1), 36526);
  EXPECT_EQ(DaysSinceEpoch(1970, 1, 1), 25569);
  // Milliseconds round to the nearest second, half up: 499 ms adds nothing and 500 ms adds one
  // second.
  EXPECT_EQ(MomentFromDateTime(At(2024, 2, 29, 12, 0, 0, 499)), MomentFromDateTime(At(2024, 2, 29, 12)));
  EXPECT_EQ(MomentFromDateTime(At(2024, 2, 29, 12, 0, 0, 500)), MomentFromDateTime(At(2024, 2, 29, 12)) + 1);

  // Round trips must hold for negative moments before the epoch too, and for moments far from it
  // in either direction.
  for (int64_t s : {int64_t(0), int64_t(3912345678), int64_t(-1), int64_t(-86400), int64_t(-86401),
                    int64_t(45000) * 86400 + 3723, int64_t(-800000) * 86400 - 1}) {
    EXPECT_EQ(MomentFromDateTime(DateTimeFromMoment(s)), s) << s;
  }
  DateTime back = DateTimeFromMoment(MomentFromDateTime(At(2025, 12, 9, 14, 3, 7)));
  EXPECT_EQ(back.year, 2025); EXPECT_EQ(back.month, 12); EXPECT_EQ(back.day, 9);
  EXPECT_EQ(back.hour, 14); EXPECT_EQ(back.minute, 3); EXPECT_EQ(back.second, 7);
}

TEST(DatePatterns, LettersSeparatorsAndMonthNames) {
  LocaleDateFormat slash;
  LocaleDateFormat german;
  german.dateSeparator = ".";
  german.monthNames[2] = "M\xE4rz";
  const DateTime t = At(2025, 3, 9, 14, 3, 7);
  // Pattern letters read the same in either case, a / takes the locale's date separator, and MMMM
  // takes its name from monthNames, with March at index 2. Lone d, m and y letters stay as plain
  // text.
  struct Case { const char* pattern; const LocaleDateFormat& locale; const char* want; } cases[] = {
      {"dd/mm/yy HH:NN:SS", slash, "09/03/25 14:03:07"},
      {"dd/mm/yy hh:nn:ss", german, "09.03.25 14:03:07"},
      {"DD-MMMM-YYYY", german, "09-M\xE4rz-2025"},
      {"yyyy mm", slash, "2025 03"},
      {"d m y", slash, "d m y"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDatePattern(c.pattern, t, c.locale), c.want) << c.pattern;

  EXPECT_EQ(FormatDayMonYear(At(2024, 3, 5)), "05-MAR-2024");
  EXPECT_EQ(FormatDayMonYear(At(2024, 12, 31)), "31-DEC-2024");
  LocaleDateFormat dots;
  dots.timeSeparator = ".";
  EXPECT_EQ(FormatDayMonYearTime(At(2024, 3, 5, 14, 3, 7), dots), "05-MAR-2024 14.03.07");
}

TEST(Waiting, StepRule) {
  // A given step is kept as it is. With 0 the step is a tenth of the total, held between 1 and 25:
  // 100 gives 10, 249 gives 24, 259 and 10000 give 25, and 19, 0 and -50 give 1.
  struct Case { uint32_t step; int64_t total; uint32_t want; } cases[] = {
      {0, 100, 10}, {0, 5, 1}, {0, 10000, 25}, {0, 0, 1}, {7, 10000, 7}, {0, 250, 25}, {0, 19, 1},
      {0, 259, 25}, {0, 249, 24}, {0, -50, 1}, {0, int64_t(1) << 40, 25},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseWaitStep(c.step, c.total), c.want) << c.step << "," << c.total;
}
