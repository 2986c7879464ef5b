/*
 * Checks Format, its va_list form FormatList, and DebugLine. It covers each supported conversion
 * and the %% escape, a null %s written as nothing, long texts that come back whole, and unknown
 * conversions copied as they stand. It also checks that DebugLine output reaches a bound sink as
 * one line ended by CR LF.
 */
#include "util/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "util/DebugOut.h"

namespace stub {
namespace {

// Every Format call runs while the array is initialised, before any comparison. The %ld row builds
// its expectation with std::to_string because the width of long differs between platforms.
TEST(FormatTest, WritesEachConversion) {
  struct Case {
    std::string made;
    std::string expected;
  } cases[] = {
      {Format("plain"), "plain"},
      {Format(""), ""},
      {Format("%s", "text"), "text"},
      {Format("[%s]", static_cast<const char*>(nullptr)), "[]"},
      {Format("%s=%s;", "a", ""), "a=;"},
      {Format("%c%c", 'o', 'k'), "ok"},
      {Format("%d %d %d", 0, -7, INT_MIN), "0 -7 -2147483648"},
      {Format("%u", UINT_MAX), "4294967295"},
      {Format("%ld|%lu", LONG_MIN, ULONG_MAX), std::to_string(LONG_MIN) + "|" + std::to_string(ULONG_MAX)},
      {Format("%lld", LLONG_MIN), "-9223372036854775808"},
      {Format("%llu", ULLONG_MAX), "18446744073709551615"},
      {Format("100%% of %d", 3), "100% of 3"},
      {Format("%s:%d:%s", "a", 1, "b"), "a:1:b"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(FormatTest, LongTextsAreWrittenWhole) {
  const std::string piece(5000, 'x');
  // Two 5000-character arguments plus the brackets make 10002 characters, and all of them must
  // come back.
  EXPECT_EQ(Format("<%s>%s", piece.c_str(), piece.c_str()), "<" + piece + ">" + piece);
}

// Patterns the compiler cannot check (built at run time) never read a value
// for what they do not understand, and a pattern ending in % stops there.
std::string Unchecked(const char* pattern, ...) {
  va_list values;
  va_start(values, pattern);
  // FormatList reads the arguments through values, so va_end must wait until it has returned; the
  // text is returned by value.
  std::string text = FormatList(pattern, values);
  va_end(values);
  return text;
}

TEST(FormatTest, UnknownConversionsAreWrittenAsTheyStand) {
  // The 5 still fills %d, which shows that the unknown %q consumed no argument. A lone % at the
  // end is dropped.
  EXPECT_EQ(Unchecked("%q and %d", 5), "%q and 5");
  EXPECT_EQ(Unchecked("50%"), "50");
}

TEST(FormatTest, DebugLineIsOneEndedLine) {
  struct Pieces {
    std::string text;
    static void Collect(const char* piece, void* context) { static_cast<Pieces*>(context)->text += piece; }
  } pieces;
  // The sink gets a plain function and a context pointer, and may call the function with several
  // pieces that Collect concatenates. Unbinding afterwards keeps later output from writing into
  // pieces once this test's stack frame is gone.
  DebugOut().Bind(Pieces::Collect, &pieces);
  DebugLine("%u Fire %s", 42u, "now");
  DebugOut().Bind(nullptr, nullptr);
  EXPECT_EQ(pieces.text, "42 Fire now\r\n");
}

}  // namespace
}  // namespace stub
