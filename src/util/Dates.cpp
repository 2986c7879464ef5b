/*
 * Converts between calendar dates and signed whole seconds counted from 30 December 1899, and
 * formats dates by letter patterns. FloorDiv keeps days and seconds rounding downward, so moments
 * before that origin still split into a valid date and a time of day.
 */
#include "util/Dates.h"

#include "util/PackedText.h"
#include "util/SUB.h"
#include "util/Text.h"

namespace stub {

// Division rounding toward minus infinity by a positive divisor, done on the
// magnitude: the 32-bit program then needs only the runtime's unsigned 64-bit
// division.
static int64_t FloorDiv(int64_t value, uint32_t divisor) {
  if (value >= 0) return int64_t(uint64_t(value) / divisor);
  // For value -1 and divisor 86400: (1 + 86399) / 86400 = 1, giving -1 rather than the 0 that
  // truncating division would give.
  return -int64_t((0 - uint64_t(value) + divisor - 1) / divisor);
}

// Civil-from-days arithmetic over the proleptic Gregorian calendar, anchored at
// 1970-01-01, which lies 25569 days after 30 December 1899.
static int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the previous year and the leap
  // day falls last.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

static void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(int64_t(yoe) + era * 400 + (month <= 2));
}

static const int64_t kUnixEpochDays = 25569;

int64_t DaysSinceEpoch(int year, int month, int day) {
  // 1970-01-01 gives 0 + 25569 = 25569, and 1899-12-30 gives 0.
  return DaysFromCivil(year, unsigned(month), unsigned(day)) + kUnixEpochDays;
}

int64_t MomentFromDateTime(const DateTime& when) {
  int64_t seconds = DaysSinceEpoch(when.year, when.month, when.day) * 86400 + when.hour * 3600 +
                    when.minute * 60 + when.second;
  // Milliseconds round half up, so 12:00:00.500 counts as 12:00:01.
  return seconds + (when.millisecond >= 500 ? 1 : 0);
}

DateTime DateTimeFromMoment(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, 86400);
  // Because days is floored, rest lies in 0..86399. For example, -1 gives days -1 and rest 86399,
  // which is 23:59:59 on 29 December 1899.
  const uint32_t rest = uint32_t(seconds - days * 86400);
  DateTime when;
  CivilFromDays(days - kUnixEpochDays, when.year, when.month, when.day);
  when.hour = int(rest / 3600);
  when.minute = int(rest / 60 % 60);
  when.second = int(rest % 60);
  return when;
}

// Length of the run of `letter` (either case) starting at `at`.
static size_t RunLength(const std::string& pattern, size_t at, char letter) {
  size_t n = 0;
  while (at + n < pattern.size() && UpperAscii(pattern[at + n]) == letter) ++n;
  return n;
}

std::string FormatDatePattern(const std::string& pattern, const DateTime& when, const LocaleDateFormat& locale) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = UpperAscii(pattern[i]);
    size_t run = (c == 'D' || c == 'M' || c == 'Y' || c == 'H' || c == 'N' || c == 'S') ? RunLength(pattern, i, c) : 0;
    // A run of four or more consumes only four letters, so MMMMM gives the month name followed by
    // a literal M.
    if (c == 'M' && run >= 4) {
      out += locale.monthNames[(when.month + 11) % 12];
      i += 4;
    } else if (c == 'Y' && run >= 4) {
      out += ZeroPadInt(when.year, 4);
      i += 4;
    } else if (run >= 2) {
      int value = c == 'D' ? when.day : c == 'M' ? when.month : c == 'Y' ? when.year % 100
                : c == 'H' ? when.hour : c == 'N' ? when.minute : when.second;
      out += ZeroPadInt(value, 2);
      i += 2;
    } else {
      if (pattern[i] == '/') out += locale.dateSeparator;
      else if (pattern[i] == ':') out += locale.timeSeparator;
      else out += pattern[i];
      ++i;
    }
  }
  return out;
}

std::string FormatDayMonYear(const DateTime& when) {
  static constexpr PackedTextKey kMonths = "||JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC|";
  return ZeroPadInt(when.day, 2) + "-" + SUB::GetItem(PackedText(kMonths), when.month) + "-" + ZeroPadInt(when.year, 4);
}

std::string FormatDayMonYearTime(const DateTime& when, const LocaleDateFormat& locale) {
  return FormatDayMonYear(when) + " " + FormatDatePattern(PackedText("HH:NN:SS"), when, locale);
}

}  // namespace stub
