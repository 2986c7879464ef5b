/*
 * Implements the byte-wise helpers of Text.h. Case-insensitive searches fold both texts with
 * UpperCaseAscii and reuse the case-sensitive code, PosFrom and StartsWithText build on Pos, and
 * every ReplaceString and ReplaceStringNoCase overload funnels into one filler-byte scan. Number
 * parsing works on unsigned 64-bit magnitudes so range checks stay defined, and random draws come
 * from a linear congruential step of the given seed alone.
 */
#include "util/Text.h"

#include <algorithm>
#include <limits>

#include "util/Format.h"

namespace stub {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperCaseAscii(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = UpperAscii(c);
  return result;
}

// Compared unsigned, so bytes above 127 are never trimmed.
static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool SameTextNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

int Pos(const std::string& sub, const std::string& text) {
  if (sub.empty()) return 0;
  size_t at = text.find(sub);
  // Found offsets are 0-based, so 1 is added: Pos("lo", "hello") gives 4.
  return at == std::string::npos ? 0 : int(at) + 1;
}

int PosNoCase(const std::string& sub, const std::string& text) {
  return Pos(UpperCaseAscii(sub), UpperCaseAscii(text));
}

int Pos(const char* sub, const std::string& text) { return Pos(std::string(sub), text); }
int PosNoCase(const char* sub, const std::string& text) { return PosNoCase(std::string(sub), text); }

int PosFrom(const std::string& sub, const std::string& text, int from, bool ignoreCase) {
  if (from <= 1) return ignoreCase ? PosNoCase(sub, text) : Pos(sub, text);
  if (size_t(from) > text.size()) return 0;
  // Searches the tail and shifts back: PosFrom("a", "banana", 3, false) searches "nana", finds 2,
  // and returns 2 + 3 - 1 = 4.
  int found = PosFrom(sub, text.substr(size_t(from) - 1), 1, ignoreCase);
  return found == 0 ? 0 : found + from - 1;
}

int LastPos(const std::string& sub, const std::string& text) {
  if (sub.empty() || sub.size() > text.size()) return 0;
  size_t at = text.rfind(sub);
  return at == std::string::npos ? 0 : int(at) + 1;
}

bool StartsWithText(const std::string& prefix, const std::string& text, bool ignoreCase) {
  // The whole text is searched for the first occurrence, so the result is true only when that
  // occurrence is at position 1.
  return PosFrom(prefix, text, 1, ignoreCase) == 1;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (suffix.size() > text.size()) return false;
  return SameTextNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool SameTextTrimmed(const std::string& a, const std::string& b) {
  return SameTextNoCase(Trim(a), Trim(b));
}

// The filler-byte scan: each replaced place in the working copy is overwritten
// with a byte that cannot be part of `oldText`, so inserted text is never found
// again and positions in the working copy and the result stay aligned.
static std::string ReplaceWithFiller(const std::string& text, const std::string& oldText,
                                     const std::string& newText, bool ignoreCase) {
  std::string result = text;
  std::string work = ignoreCase ? UpperCaseAscii(text) : text;
  const std::string old = ignoreCase ? UpperCaseAscii(oldText) : oldText;
  // An empty oldText, or a text with no match, returns the text unchanged.
  if (old.empty() || work.find(old) == std::string::npos) return result;

  unsigned filler = 0;
  while (filler < 255 && old.find(char(filler)) != std::string::npos) ++filler;

  size_t at = work.find(old);
  while (at != std::string::npos) {
    // The match becomes as many filler bytes as newText has, keeping work as long as result so
    // positions found in work stay valid there; "aXa" with "a" to "aa" ends as "aaXaa".
    work.replace(at, old.size(), newText.size(), char(filler));
    // newText goes in as given, even when the match was found case folded.
    result.replace(at, old.size(), newText);
    at = work.find(old);
  }
  return result;
}

std::string ReplaceString(const std::string& text, const std::string& oldText, const std::string& newText) {
  return ReplaceWithFiller(text, oldText, newText, false);
}

std::string ReplaceStringNoCase(const std::string& text, const std::string& oldText,
                                const std::string& newText) {
  return ReplaceWithFiller(text, oldText, newText, true);
}

std::string ReplaceString(const std::string& text, const char* oldText, const std::string& newText) {
  return ReplaceWithFiller(text, oldText, newText, false);
}
std::string ReplaceString(const std::string& text, const char* oldText, const char* newText) {
  return ReplaceWithFiller(text, oldText, newText, false);
}
std::string ReplaceStringNoCase(const std::string& text, const char* oldText, const std::string& newText) {
  return ReplaceWithFiller(text, oldText, newText, true);
}
std::string ReplaceStringNoCase(const std::string& text, const char* oldText, const char* newText) {
  return ReplaceWithFiller(text, oldText, newText, true);
}

std::string ReplaceChar(const std::string& text, char from, char to) {
  std::string result = text;
  if (from != to) std::replace(result.begin(), result.end(), from, to);
  return result;
}

std::string TextBefore(const std::string& text, const std::string& separator, const std::string& fallback) {
  int at = Pos(separator, text);
  return at == 0 ? fallback : text.substr(0, size_t(at) - 1);
}

std::string TextAfter(const std::string& text, const std::string& separator, const std::string& fallback) {
  int at = Pos(separator, text);
  // Skips the whole separator: TextAfter("key=val", "=", ...) finds 4 and returns the text from
  // index 4, "val".
  return at == 0 ? fallback : text.substr(size_t(at) - 1 + separator.size());
}

std::string ReverseText(const std::string& text) { return std::string(text.rbegin(), text.rend()); }

std::string Dequote(const std::string& text, char quote, bool always, bool onceOnly) {
  // A lone quote counts as quoted at both ends and gives empty text; other texts under two bytes
  // come back as they are.
  if (text.size() == 1 && text[0] == quote) return std::string();
  if (text.size() < 2) return text;
  if (!always && !(text.front() == quote && text.back() == quote)) return text;

  size_t first = 0, last = text.size();
  // Dequote("**a*", '*', false, onceOnly) gives "*a" with onceOnly and "a" without it.
  if (onceOnly) {
    if (text[first] == quote) ++first;
    if (last > first && text[last - 1] == quote) --last;
  } else {
    while (first < last && text[first] == quote) ++first;
    while (last > first && text[last - 1] == quote) --last;
  }
  return text.substr(first, last - first);
}

std::string TrimDequote(const std::string& text, bool always) { return Dequote(Trim(text), '"', always, false); }

std::string PadLeft(const std::string& text, int width, char fill) {
  // Never truncates: a text already as wide as width, or a width of 0 or less, comes back
  // unchanged.
  if (width <= 0 || text.size() >= size_t(width)) return text;
  return std::string(size_t(width) - text.size(), fill) + text;
}

std::string ZeroPadInt(int64_t number, int width) { return PadLeft(IntToStr(number), width, '0'); }

std::string IfThenText(bool condition, const std::string& a, const std::string& b) { return condition ? a : b; }

// Not inlined: a call is shorter than both texts' addresses at each use.
[[gnu::noinline]] const char* BoolText(bool value) { return value ? "TRUE" : "FALSE"; }

std::string Copy(const std::string& text, int start, int count) {
  if (start < 1) start = 1;
  // start below 1 moves to 1 without shortening count, and substr clips at the end: Copy("abc", 0,
  // 2) is "ab", Copy("abc", 2, 9) is "bc".
  if (count <= 0 || size_t(start) > text.size()) return std::string();
  return text.substr(size_t(start) - 1, size_t(count));
}

int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Clamp64(int64_t value, int64_t low, int64_t high) { return value < low ? low : (value > high ? high : value); }

static int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperAscii(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int64_t StrToInt64Def(const std::string& text, int64_t fallback) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // A sign is consumed here even when no digits follow it.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

  unsigned base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A text that is empty or ends after its sign or prefix gives fallback: "", "-" and "0x" all do.
  if (i >= text.size()) return fallback;

  // Accumulate the magnitude unsigned so that the most negative value fits.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return fallback;
    // magnitude * base + digit stays within limit exactly when magnitude is at most (limit -
    // digit) / base, so this test runs before anything can wrap.
    if (magnitude > (limit - unsigned(digit)) / base) return fallback;
    magnitude = magnitude * base + unsigned(digit);
  }
  // For "-9223372036854775808" the magnitude equals limit, 2^63, which negating an int64_t cannot
  // hold, so the minimum is returned directly.
  if (negative) return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
  return int64_t(magnitude);
}

int32_t StrToIntDef(const std::string& text, int32_t fallback) {
  int64_t value = StrToInt64Def(text, int64_t(fallback));
  // Parsing at 64 bits and then checking the range makes "3000000000" give fallback instead of a
  // wrapped value.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return fallback;
  return int32_t(value);
}

std::string IntToStr(int64_t value) { return Format("%lld", static_cast<long long>(value)); }

int64_t ParseHexNumber(const std::string& text) {
  std::string digits = text;
  if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
  digits = Trim(UpperCaseAscii(digits));
  // Wrap-around arithmetic keeps overlong texts defined instead of overflowing.
  uint64_t value = 0, weight = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    // A non-hex byte adds -1 times its weight, which wraps to a subtraction: "1G" gives 1·16 - 1 =
    // 15, and "FF" gives 255.
    value += uint64_t(int64_t(HexDigitValue(digits[i]))) * weight;
    weight *= 16;
  }
  return int64_t(value);
}

std::string RandomNumberTextSeeded(int64_t low, int64_t high, uint32_t seed) {
  if (high < low) std::swap(low, high);
  // A linear congruential step from the seed gives one uniform 32-bit draw,
  // widened so that ranges up to 2^32 values are covered evenly.
  uint32_t state = seed * 134775813u + 1u;
  uint64_t span = uint64_t(high) - uint64_t(low) + 1;  // 0 means all 2^64 values
  uint64_t draw;
  if (span != 0 && span <= (uint64_t(1) << 32)) {
    // Multiply and shift maps the state onto 0..span-1: with low 1, high 6 and a state of 2^31,
    // (2^31 · 6) >> 32 = 3, so the text is "4".
    draw = (uint64_t(state) * span) >> 32;
  } else {
    // Larger spans take a second step of the same generator for 64 bits; a span of 0 keeps all of
    // them.
    uint32_t second = state * 134775813u + 1u;
    uint64_t wide = (uint64_t(state) << 32) | second;
    draw = span == 0 ? wide : wide % span;
  }
  // Adding in unsigned arithmetic avoids signed overflow when the range crosses zero or spans all
  // of int64.
  return IntToStr(int64_t(uint64_t(low) + draw));
}

}  // namespace stub
