/*
 * Checks the Text helpers: substring search with 1-based positions and 0 for not found, ASCII-only
 * case folding, and replacement that never rescans inserted text. It also covers cutting,
 * dequoting, padding, one integer-parsing rule shared by the 32- and 64-bit conversions, hex
 * parsing, clamping and seeded random numbers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "util/Text.h"

using namespace stub;

TEST(Search, PositionsAreOneBasedAndCaseRulesHold) {
  // Positions count from 1: "SETUP" starts at 4 in "MY SETUP.EXE", and the last "32" of
  // C:\WINDOWS\system32 starts at 18. A start past the text gives 0, and a start of 0 searches the
  // whole text.
  struct Case { const char* what; int got; int want; } cases[] = {
      {"PosNoCase finds mixed case", PosNoCase("setup", "MY SETUP.EXE"), 4},
      {"PosNoCase folds ASCII only", PosNoCase("\xE9", "\xC9"), 0},
      {"PosFrom past the end", PosFrom("a", "abcd", 5, false), 0},
      {"PosFrom at last char", PosFrom("d", "abcd", 4, false), 4},
      {"PosFrom skips earlier", PosFrom("ab", "abXab", 2, false), 4},
      {"PosFrom 0 searches all", PosFrom("ab", "abXab", 0, false), 1},
      {"PosFrom ignores case", PosFrom("AB", "abXab", 3, true), 4},
      {"LastPos", LastPos("32", "C:\\WINDOWS\\system32"), 18},
      {"LastPos is case-sensitive", LastPos("S", "sss"), 0},
      {"empty sub never found", Pos("", "abc"), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // EndsWithNoCase takes the text first, while StartsWithText takes the prefix first and then a
  // case flag. SameTextTrimmed trims blanks and tabs before comparing, ignoring case.
  EXPECT_TRUE(EndsWithNoCase("SETUP.EXE", ".exe"));
  EXPECT_FALSE(EndsWithNoCase("exe", "setup.exe"));
  EXPECT_TRUE(StartsWithText("x_", "X_Prod.exe", true));
  EXPECT_FALSE(StartsWithText("x_", "X_Prod.exe", false));
  EXPECT_FALSE(StartsWithText("Prod", "X_Prod.exe", true));
  EXPECT_TRUE(SameTextTrimmed("  english\t", "ENGLISH"));
  EXPECT_FALSE(SameTextTrimmed("english", "englis"));
}

TEST(Replace, FillerScanNeverRescansInsertedText) {
  // Matches are replaced left to right without overlap, and inserted text is never searched again:
  // "a" to "aa" in "aa" gives "aaaa", and "aa" in "aaa" gives "ba". An empty pattern changes
  // nothing.
  struct Case { std::string text, old, with; bool noCase; std::string want; } cases[] = {
      {"aa", "a", "aa", false, "aaaa"},
      {"x<P>y<p>z", "<P>", "\r\n", true, "x\r\ny\r\nz"},
      {"x<P>y<p>z", "<P>", "\r\n", false, "x\r\ny<p>z"},
      {"abc", "", "X", false, "abc"},
      {"aaa", "aa", "b", false, "ba"},
      {"PROG_NAME is PROG_NAME", "PROG_NAME", "Demo", false, "Demo is Demo"},
      {"abab", "ab", "", false, ""},
      // The filler must not be a byte of `old`: here old holds byte 0.
      {std::string("a\0b", 3), std::string("\0", 1), "-", false, "a-b"},
  };
  for (const auto& c : cases) {
    std::string got = c.noCase ? ReplaceStringNoCase(c.text, c.old, c.with) : ReplaceString(c.text, c.old, c.with);
    EXPECT_EQ(got, c.want) << c.text << " / " << c.old;
  }
  EXPECT_EQ(ReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
  EXPECT_EQ(ReplaceChar("abc", 'b', 'b'), "abc");
}

TEST(Cut, BeforeAfterReverseCopy) {
  // Text splits at the first separator; without one, both sides give the default. Copy takes a
  // 1-based start and clips the count at the end.
  EXPECT_EQ(TextBefore("key=value=x", "=", "none"), "key");
  EXPECT_EQ(TextAfter("key=value=x", "=", "none"), "value=x");
  EXPECT_EQ(TextBefore("plain", "=", "none"), "none");
  EXPECT_EQ(TextAfter("plain", "=", "none"), "none");
  EXPECT_EQ(ReverseText("abc"), "cba");
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Copy("abc", 3, 10), "c");
  EXPECT_EQ(Copy("abc", 4, 1), "");
  EXPECT_EQ(Trim("\t x \r\n"), "x");
}

TEST(Dequote, QuoteRules) {
  // Quotes come off in matching pairs from both ends, every pair unless once is set. With always,
  // an unmatched quote at either end goes too, and a lone quote dequotes to empty.
  struct Case { std::string text; bool always, once; std::string want; } cases[] = {
      {"\"", false, false, ""},
      {"\"abc", false, false, "\"abc"},
      {"\"abc", true, false, "abc"},
      {"\"abc\"", false, false, "abc"},
      {"\"\"abc\"\"", false, false, "abc"},
      {"\"\"abc\"\"", false, true, "\"abc\""},
      {"abc\"", true, true, "abc"},
      {"\"\"", false, false, ""},
      {"a", true, false, "a"},
      {"", true, false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Dequote(c.text, '"', c.always, c.once), c.want) << c.text;
  EXPECT_EQ(TrimDequote("  \"C:\\Program Files\\x\"  ", false), "C:\\Program Files\\x");
}

TEST(Pad, LeftFillAndZeroPad) {
  // PadLeft never shortens, and ZeroPadInt's width is a minimum.
  EXPECT_EQ(PadLeft("4567", 5, ' '), " 4567");
  EXPECT_EQ(PadLeft("456789", 5, ' '), "456789");
  EXPECT_EQ(ZeroPadInt(9, 2), "09");
  EXPECT_EQ(ZeroPadInt(2052, 2), "2052");
  EXPECT_EQ(IfThenText(true, "a", "b"), "a");
  EXPECT_STREQ(BoolText(false), "FALSE");
  EXPECT_STREQ(BoolText(true), "TRUE");
}

TEST(IntegerText, OneRuleForEveryConversion) {
  const int64_t def = -99;
  // Leading spaces are skipped but tabs are not, and trailing blanks fail. "$", "0x" and "x" mean
  // hex, a sign may come before the prefix, and values outside int64 give the default rather than
  // wrapping.
  struct Case { const char* text; int64_t want; } cases[] = {
      {"42", 42}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"0X1F", 31}, {"x1f", 31}, {"X10", 16},
      {"-$10", -16}, {"   12", 12}, {"42 ", def}, {"", def}, {"-", def}, {"$", def}, {"0x", def},
      {"\t12", def}, {"1.5", def}, {"TRUE", def}, {"12a", def}, {"0", 0},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", def}, {"$FFFFFFFFFFFFFFFFF", def},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToInt64Def(c.text, def), c.want) << '"' << c.text << '"';

  // StrToIntDef applies the same rule within 32 bits, so 2147483648 falls back to the default.
  EXPECT_EQ(StrToIntDef("2147483647", 5), 2147483647);
  EXPECT_EQ(StrToIntDef("2147483648", 5), 5);
  EXPECT_EQ(StrToIntDef("-2147483648", 5), -2147483647 - 1);
}

TEST(Numbers, MinMaxClampHex) {
  EXPECT_EQ(Min64(-3, 2), -3);
  EXPECT_EQ(Max64(-3, 2), 2);
  EXPECT_EQ(Clamp64(5, 1, 3), 3);
  EXPECT_EQ(Clamp64(-5, 1, 3), 1);
  EXPECT_EQ(Clamp64(2, 1, 3), 2);

  // Blanks around the number and a 0x prefix are allowed, and empty text is 0.
  struct Case { const char* text; int64_t want; } hex[] = {
      {"FF", 255}, {"0xff", 255}, {"0X1A", 26}, {" 1a ", 26}, {"", 0},
      // A non-hex digit counts -1 at its place: "1G" = 1*16 + (-1).
      {"1G", 15}, {"G", -1},
  };
  for (const auto& c : hex) EXPECT_EQ(ParseHexNumber(c.text), c.want) << c.text;
}

TEST(Numbers, RandomTextStaysInRangeAndRepeatsForOneSeed) {
  // Results include both ends of the range; seeds step by 7 to sample many of them.
  for (uint32_t seed = 0; seed < 2000; seed += 7) {
    int64_t n = StrToInt64Def(RandomNumberTextSeeded(10000, 100000, seed), -1);
    EXPECT_GE(n, 10000);
    EXPECT_LE(n, 100000);
  }
  // The same seed repeats its result, and a one-value range can only give that value.
  EXPECT_EQ(RandomNumberTextSeeded(1, 1000000, 12345), RandomNumberTextSeeded(1, 1000000, 12345));
  EXPECT_EQ(RandomNumberTextSeeded(5, 5, 1), "5");
  // Spans beyond 32 bits still land inside the range.
  int64_t wide = StrToInt64Def(RandomNumberTextSeeded(0, int64_t(1) << 40, 99), -1);
  EXPECT_GE(wide, 0);
  EXPECT_LE(wide, int64_t(1) << 40);
}
