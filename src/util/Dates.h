// Calendar arithmetic and the date patterns of settings files, messages and trace lines.
//
// A "moment" is whole seconds since 30 December 1899 00:00 local time, the form
// the settings files store as a 64-bit integer.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// What the user's locale says about writing dates.
struct LocaleDateFormat {
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
};

// Days from 30 December 1899 to the given date (negative before it).
int64_t DaysSinceEpoch(int year, int month, int day);
// Seconds since the epoch, the milliseconds rounded to the nearest second.
int64_t MomentFromDateTime(const DateTime& when);
DateTime DateTimeFromMoment(int64_t seconds);

// Formats by pattern: dd, mm, mmmm, yy, yyyy, hh, nn, ss in either case; "/" and
// ":" become the locale's separators; every other character is copied.
std::string FormatDatePattern(const std::string& pattern, const DateTime& when, const LocaleDateFormat& locale);
// "05-MAR-2024": fixed English month abbreviations whatever the locale.
std::string FormatDayMonYear(const DateTime& when);
// "05-MAR-2024 14:03:07", with the locale's time separator.
std::string FormatDayMonYearTime(const DateTime& when, const LocaleDateFormat& locale);

}  // namespace stub
