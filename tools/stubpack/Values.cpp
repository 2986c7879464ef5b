/*
 * Turns option texts into checked values: decimal counts with overflow guarding, byte sizes with a
 * K/M/G suffix, DOS date-times from "file", "none", numbers or a calendar form, and backslash
 * escapes. Every range check on a calendar moment goes through IsRealMoment, which serves both
 * ParseCalendarTime and IsValidDosDateTime. A calendar text is first packed by DosDateTimeFrom,
 * while a numeric DOS value is unpacked field by field and checked the same way. The parsers
 * return an empty optional for any refused text rather than clamping.
 */
#include "Values.h"

#include <cctype>
#include <string>

#include "util/Dates.h"
#include "util/Files.h"

namespace stubpack {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12 here; IsRealMoment checks the month before it calls this.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealMoment(int year, int month, int day, int hour, int minute, int second) {
  // 1980 to 2107 is the span of the 7-bit year field of a DOS date, which counts from 1980.
  return year >= 1980 && year <= 2107 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Reads exactly `count` digits at `at`.
bool Digits(const std::string& text, size_t at, size_t count, int& value) {
  // Checked before any indexing, so a short text fails instead of reading past its end.
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// YYYY-MM-DD, then optionally T (or a blank) HH:MM, then optionally :SS.
std::optional<uint32_t> ParseCalendarTime(const std::string& text) {
  int year, month, day, hour = 0, minute = 0, second = 0;
  // The size check comes after the four-digit read, which checks its own bounds, and before
  // text[4], text[7] and the later digits are touched.
  if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, month) ||
      text[7] != '-' || !Digits(text, 8, 2, day))
    return std::nullopt;
  if (text.size() > 10) {
    // A time part needs the full 16 characters "YYYY-MM-DDTHH:MM"; "2024-03-05T14" (13 characters)
    // is refused.
    if ((text[10] != 'T' && text[10] != ' ') || text.size() < 16 || !Digits(text, 11, 2, hour) || text[13] != ':' ||
        !Digits(text, 14, 2, minute))
      return std::nullopt;
    // Seconds are allowed only as exactly ":SS" to make 19 characters, so any trailing text fails.
    if (text.size() > 16 && (text.size() != 19 || text[16] != ':' || !Digits(text, 17, 2, second)))
      return std::nullopt;
  }
  if (!IsRealMoment(year, month, day, hour, minute, second)) return std::nullopt;
  stub::DateTime when;
  when.year = year, when.month = month, when.day = day, when.hour = hour, when.minute = minute, when.second = second;
  return stub::DosDateTimeFrom(when);
}

}  // namespace

std::optional<uint64_t> ParseCount(const std::string& text, uint64_t min, uint64_t max) {
  // More than 20 characters cannot be a 64-bit value (UINT64_MAX has 20 digits), so longer text is
  // refused before the loop.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = unsigned(c - '0');
    // Refuses before value * 10 + digit can wrap. For "18446744073709551616" the last step has
    // value 1844674407370955161 and digit 6, and the limit (UINT64_MAX - 6) / 10 is
    // 1844674407370955160, so it fails; with a last digit of 5 the limit is 1844674407370955161
    // and UINT64_MAX is accepted.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<uint64_t> ParseSize(const std::string& text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t unit = 1;
  switch (std::toupper(static_cast<unsigned char>(text.back()))) {
    case 'K': unit = uint64_t(1) << 10; break;
    case 'M': unit = uint64_t(1) << 20; break;
    case 'G': unit = uint64_t(1) << 30; break;
  }
  // Capping the count at UINT64_MAX / unit keeps count * unit from wrapping. A lone "k" leaves an
  // empty count, which ParseCount refuses.
  const auto count = ParseCount(unit == 1 ? text : text.substr(0, text.size() - 1), 0, UINT64_MAX / unit);
  if (!count || *count * unit > max) return std::nullopt;
  return *count * unit;
}

bool IsValidDosDateTime(uint32_t dosTime) {
  // The high half is the date (bits 9-15 the year from 1980, 5-8 the month, 0-4 the day), and the
  // low half is the time (11-15 the hour, 5-10 the minute, 0-4 the seconds halved). For example,
  // 0x00210000 has date 0x21, which is 1980, month 1, day 1, at 00:00:00.
  const uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
  return IsRealMoment(1980 + int(date >> 9), int(date >> 5 & 15), int(date & 31), int(time >> 11),
                      int(time >> 5 & 63), int(time & 31) * 2);
}

std::optional<std::optional<uint32_t>> ParseTime(const std::string& text) {
  // The outer optional tells accepted from refused; an empty inner optional means "use the file's
  // own time", and 0 means no time at all.
  if (text == "file") return std::optional<uint32_t>();
  if (text == "none") return std::optional<uint32_t>(0);
  // Only a text with '-' in the fifth place takes the calendar path; a ten-digit decimal such as
  // "4294967295" goes on to the number path.
  if (text.size() >= 10 && text[4] == '-') {
    const auto dos = ParseCalendarTime(text);
    if (!dos) return std::nullopt;
    return std::optional<uint32_t>(*dos);
  }
  std::optional<uint64_t> value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // At most eight hex digits after "0x", so the value fits 32 bits and stoull sees only hex
    // digits.
    if (text.size() <= 10 && text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
      value = std::stoull(text.substr(2), nullptr, 16);
  } else {
    value = ParseCount(text, 0, UINT32_MAX);
  }
  if (!value || !IsValidDosDateTime(uint32_t(*value))) return std::nullopt;
  return std::optional<uint32_t>(uint32_t(*value));
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    // Exactly two hex digits are needed; "\x4" at the end fails this test and is copied unchanged,
    // starting with the backslash.
    if (next == 'x' && i + 3 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else if (next == 'n') {
      out += '\n', ++i;
    } else if (next == 't') {
      out += '\t', ++i;
    } else if (next == '\\') {
      out += '\\', ++i;
    } else {
      // An unknown escape keeps its backslash, and the next character is copied on the next pass,
      // so "\q" stays "\q".
      out += text[i];
    }
  }
  return out;
}

}  // namespace stubpack
