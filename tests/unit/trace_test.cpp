/*
 * Checks how the trace log is named and how each trace line is laid out. TraceFileNameFor puts the
 * log in the program's folder, adds an "X_" prefix only when it is not already there, and gives it
 * a ".log" extension. TraceLine writes the stamp, the thread id, the indent and the text, and ends
 * the line with CRLF. The stamp pattern takes its separators from the locale.
 */
#include "env/Trace.h"

#include <gtest/gtest.h>

#include "util/Dates.h"

namespace stub {
namespace {

// Each case checks one path rule. The last extension is replaced even when a folder holds dots. A
// doubled backslash collapses to one. A forward-slash folder keeps its slashes but still gets a
// backslash before the name.
TEST(TraceFileNameFor, PrefixOnceAndLogExtensionInTheProgramsFolder) {
  struct Case {
    const char* program;
    const char* trace;
  } cases[] = {
      {"C:\\Apps\\Setup.exe", "C:\\Apps\\X_Setup.log"},
      {"C:\\Apps\\X_Setup.exe", "C:\\Apps\\X_Setup.log"},
      {"C:\\Apps\\x_setup.exe", "C:\\Apps\\X_x_setup.log"},  // the prefix test minds case
      {"C:\\Prod\\Prod.AutoUpdate.exe", "C:\\Prod\\X_Prod.AutoUpdate.log"},
      {"C:\\Prod\\X_Prod.AutoUpdate.exe", "C:\\Prod\\X_Prod.AutoUpdate.log"},
      {"C:\\Apps\\NoExtension", "C:\\Apps\\X_NoExtension.log"},
      {"C:\\Apps\\trailing.", "C:\\Apps\\X_trailing.log"},
      {"C:\\Setup.exe", "C:\\X_Setup.log"},
      {"C:\\Apps\\\\Setup.exe", "C:\\Apps\\X_Setup.log"},   // one backslash between
      {"C:/Apps/Setup.exe", "C:/Apps\\X_Setup.log"},
      {"\\\\server\\share\\Setup.exe", "\\\\server\\share\\X_Setup.log"},
      {"C:\\My Apps.v2\\Setup", "C:\\My Apps.v2\\X_Setup.log"},  // dots in folders stay
      {"Setup.exe", "X_Setup.log"},
      {"X_", "X_.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceFileNameFor(c.program), c.trace) << c.program;
}

// After the stamp comes one blank and then the thread id, right-aligned in five columns. So 123 is
// written as two blanks and then 123. An id of 1234567 overflows the field and pushes the indent
// to the right. An empty text still leaves the indent before CRLF.
TEST(TraceLine, StampThreadIdRightAlignedIndentTextCrLf) {
  struct Case {
    uint32_t thread;
    const char* indent;
    const char* text;
    const char* line;
  } cases[] = {
      {4711, "   ", "DoRunStubWin() --- Start", "09/12/25 14:03:07  4711   DoRunStubWin() --- Start\r\n"},
      {123, "   ", "x", "09/12/25 14:03:07   123   x\r\n"},
      {12345, "   ", "x", "09/12/25 14:03:07 12345   x\r\n"},
      {1234567, " X ", "copy", "09/12/25 14:03:07 1234567 X copy\r\n"},
      {0, "   ", "", "09/12/25 14:03:07     0   \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceLine("09/12/25 14:03:07", c.thread, c.indent, c.text), c.line);
}

// Only the separators come from the locale. A default LocaleDateFormat yields slashes and colons,
// while the field order and the two-digit year stay fixed.
TEST(TraceLine, StampFollowsTheLocaleSeparators) {
  DateTime when;
  when.year = 2025;
  when.month = 12;
  when.day = 9;
  when.hour = 14;
  when.minute = 3;
  when.second = 7;
  LocaleDateFormat german;
  german.dateSeparator = ".";
  german.timeSeparator = ":";
  LocaleDateFormat english;
  EXPECT_EQ(FormatDatePattern(PackedText(kTraceStampPattern), when, english), "09/12/25 14:03:07");
  EXPECT_EQ(FormatDatePattern(PackedText(kTraceStampPattern), when, german), "09.12.25 14:03:07");
}

}  // namespace
}  // namespace stub
