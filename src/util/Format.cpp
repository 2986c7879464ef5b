/*
 * Expands printf-style patterns into a std::string. FormatList copies the plain text up to each
 * '%', counts 'l' modifiers, then takes one value from the va_list for each %s, %c, %d or %u.
 * Numbers go through DecimalDigits into a small buffer. Format and FormatPacked only open and
 * close the va_list around FormatList; FormatPacked first looks its pattern up with PackedTextAt.
 */
#include "util/Format.h"

#include <cstring>

namespace stub {

// Digits come out lowest first, from `end` backwards; do-while makes zero give "0". For 305 it
// writes 5, 0, 3 and returns a pointer to the '3'.
char* DecimalDigits(unsigned long long value, char* end) {
  do {
    *--end = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

char* DecimalDigits(long long value, char* end) {
  // The magnitude as unsigned, so the most negative value needs no special case.
  const unsigned long long bits = static_cast<unsigned long long>(value);
  // For -7, bits is 2^64-7 and 0ULL - bits wraps back to 7.
  char* start = DecimalDigits(value < 0 ? 0ULL - bits : bits, end);
  if (value < 0) *--start = '-';
  return start;
}

std::string FormatList(const char* pattern, va_list values) {
  std::string text;
  while (*pattern) {
    const char* mark = std::strchr(pattern, '%');
    if (!mark) mark = pattern + std::strlen(pattern);
    text.append(pattern, size_t(mark - pattern));
    if (!*mark) break;
    pattern = mark + 1;
    int longs = 0;
    while (*pattern == 'l') ++longs, ++pattern;
    const char conversion = *pattern;
    // A pattern ending in '%' or "%l" writes nothing for that mark.
    if (!conversion) break;
    ++pattern;
    if (conversion == 's') {
      if (const char* piece = va_arg(values, const char*)) text += piece;
    } else if (conversion == 'c') {
      text += char(va_arg(values, int));
    } else if (conversion == 'd' || conversion == 'u') {
      // 24 bytes fit the longest 64-bit value: 20 digits and a minus sign.
      char digits[24];
      char* end = digits + sizeof digits;
      char* start = conversion == 'd' ? DecimalDigits(longs == 2   ? va_arg(values, long long)
                                                      : longs == 1 ? va_arg(values, long)
                                                                   : va_arg(values, int),
                                                      end)
                                      : DecimalDigits(longs == 2   ? va_arg(values, unsigned long long)
                                                      : longs == 1 ? va_arg(values, unsigned long)
                                                                   : va_arg(values, unsigned),
                                                      end);
      text.append(start, size_t(end - start));
    } else {
      // %% and, should an unchecked pattern ever hold one, an unknown
      // conversion: written as it stands, consuming no value.
      if (conversion != '%') text += '%';
      text += conversion;
    }
  }
  return text;
}

std::string Format(const char* pattern, ...) {
  va_list values;
  va_start(values, pattern);
  std::string text = FormatList(pattern, values);
  va_end(values);
  return text;
}

std::string FormatPacked(unsigned patternOffset, ...) {
  va_list values;
  va_start(values, patternOffset);
  std::string text = FormatList(PackedTextAt(patternOffset), values);
  va_end(values);
  return text;
}

}  // namespace stub
