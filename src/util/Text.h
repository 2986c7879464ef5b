// Text and number toolbox shared by every module.
//
// Texts are ANSI byte strings. Positions are 1-based and 0 means "not found".
// Ignoring case folds the ASCII letters only; trimming removes every byte of
// code 32 or less at both ends.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// --- case and trimming -------------------------------------------------------
char UpperAscii(char c);
std::string UpperCaseAscii(const std::string& text);
std::string Trim(const std::string& text);
bool SameTextNoCase(const std::string& a, const std::string& b);

// --- search and compare ------------------------------------------------------
// First occurrence of `sub`, case-sensitive. An empty `sub` is never found.
int Pos(const std::string& sub, const std::string& text);
int PosNoCase(const std::string& sub, const std::string& text);
// The same for a fixed text, a literal at most call sites: its string is made
// here once instead of at every call.
int Pos(const char* sub, const std::string& text);
int PosNoCase(const char* sub, const std::string& text);
// First occurrence at or after `from`; `from` of 1 or less searches the whole
// text; 0 when the text is shorter than `from`.
int PosFrom(const std::string& sub, const std::string& text, int from, bool ignoreCase);
int LastPos(const std::string& sub, const std::string& text);
bool StartsWithText(const std::string& prefix, const std::string& text, bool ignoreCase);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);
bool SameTextTrimmed(const std::string& a, const std::string& b);

// --- replace and cut ---------------------------------------------------------
// Every occurrence of `oldText` replaced by `newText`, left to right without
// overlap; inserted text is never searched again.
std::string ReplaceString(const std::string& text, const std::string& oldText, const std::string& newText);
std::string ReplaceStringNoCase(const std::string& text, const std::string& oldText, const std::string& newText);
// The same for fixed texts, as above.
std::string ReplaceString(const std::string& text, const char* oldText, const std::string& newText);
std::string ReplaceString(const std::string& text, const char* oldText, const char* newText);
std::string ReplaceStringNoCase(const std::string& text, const char* oldText, const std::string& newText);
std::string ReplaceStringNoCase(const std::string& text, const char* oldText, const char* newText);
std::string ReplaceChar(const std::string& text, char from, char to);
std::string TextBefore(const std::string& text, const std::string& separator, const std::string& fallback);
std::string TextAfter(const std::string& text, const std::string& separator, const std::string& fallback);
std::string ReverseText(const std::string& text);
// Removes `quote` from the ends: always, or only when both ends hold it; all
// of them, or one at each end when `onceOnly`.
std::string Dequote(const std::string& text, char quote, bool always, bool onceOnly);
std::string TrimDequote(const std::string& text, bool always);
std::string PadLeft(const std::string& text, int width, char fill);
std::string ZeroPadInt(int64_t number, int width);
std::string IfThenText(bool condition, const std::string& a, const std::string& b);
// "TRUE" or "FALSE".
const char* BoolText(bool value);
// Byte-wise substring with a 1-based start, clipped to the text (never throws).
std::string Copy(const std::string& text, int start, int count);

// --- numbers -----------------------------------------------------------------
int64_t Min64(int64_t a, int64_t b);
int64_t Max64(int64_t a, int64_t b);
int64_t Clamp64(int64_t value, int64_t low, int64_t high);
// The integer-text rule: leading blanks, an optional sign, then decimal digits
// or hex digits after "$", "x", "X", "0x" or "0X", and nothing after them.
// Anything else, or a value out of range, gives `fallback`.
int64_t StrToInt64Def(const std::string& text, int64_t fallback);
int32_t StrToIntDef(const std::string& text, int32_t fallback);
std::string IntToStr(int64_t value);
// Value of a hexadecimal text; a non-hex character counts as -1 in its place.
int64_t ParseHexNumber(const std::string& text);
// Decimal text of a random integer from low to high inclusive, after reseeding
// from `seed` (the caller passes a clock reading).
std::string RandomNumberTextSeeded(int64_t low, int64_t high, uint32_t seed);

}  // namespace stub
