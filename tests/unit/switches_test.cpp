/*
 * Checks how switches are read from a CommandLine, built from the raw text and the program's path.
 * ArgumentTail cuts off the program name and everything before it. SwitchText, SwitchInt and
 * SwitchPresent look names up ignoring case and use their first occurrence.
 */
#include <gtest/gtest.h>

#include "env/Switches.h"

using namespace stub;

static const std::string kExe = "C:\\Program Files\\Demo\\Setup.exe";

static CommandLine Line(const std::string& raw) { return CommandLine{raw, kExe}; }

TEST(ArgumentTailRule, ProgramCutOff) {
  // The file name is searched ignoring case and the tail is trimmed. A tail of one character
  // counts as empty, and without any match the whole raw line comes back.
  struct Case { std::string raw, want; } cases[] = {
      {"\"" + kExe + "\" /WAIT=5", "/WAIT=5"},
      {kExe + " /hide", "/hide"},
      {"setup.EXE /hide", "/hide"},               // name found ignoring case
      {"\"" + kExe + "\"", ""},
      {"Setup.exe x", ""},                        // one stray character
      {"Setup.exe  xy ", "xy"},
      {"C:\\PROGRA~1\\Demo\\SETUP~1.EXE /a", "C:\\PROGRA~1\\Demo\\SETUP~1.EXE /a"},  // no match at all
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentTail(Line(c.raw)), c.want) << c.raw;

  // Whatever stands before the program's name goes with it.
  CommandLine odd{"run " + kExe + " /x", kExe};
  EXPECT_EQ(ArgumentTail(odd), "/x");
}

TEST(SwitchValues, TextIntAndPresence) {
  const std::string q = "\"" + kExe + "\" ";
  // A value ends at the next blank or "/" unless quoted. A switch at the very end with nothing
  // after "=" reads TRUE, while a blank right after "=" gives an empty value.
  struct Case { std::string raw, name, want; } cases[] = {
      {q + "/WAIT=5", "/WAIT=", "5"},
      {q + "/wait=5", "/WAIT=", "5"},
      {q + "/SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"E:\\x y.exe\"", "/SpanDiskFName1=", "D:\\Setup.exe.001"},
      {q + "/SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"E:\\x y.exe\"", "/OriginExe=", "E:\\x y.exe"},
      {q + "/DELAY=30/x", "/DELAY=", "30"},
      {q + "/DELAY=30 /x", "/DELAY=", "30"},
      {q + "/STOP=", "/STOP=", "TRUE"},
      {q + "/TEST= /x", "/TEST=", ""},
      {q + "/A=\"open", "/A=", "open"},           // a missing closing quote keeps the rest
      {q + "/A=1", "/B=", ""},
      {q + "/A=\"/B=7\" /B=9", "/B=", "7\""},      // the first occurrence counts, even inside a value
  };
  for (const auto& c : cases) EXPECT_EQ(SwitchText(Line(c.raw), c.name), c.want) << c.raw << " " << c.name;

  // SwitchInt parses the text with "$" as hex and gives the default for TRUE or any other
  // non-number.
  EXPECT_EQ(SwitchInt(Line(q + "/WAIT=5"), "/WAIT=", 0), 5);
  EXPECT_EQ(SwitchInt(Line(q + "/STOP="), "/STOP=", -1), -1);
  EXPECT_EQ(SwitchInt(Line(q + "/STOP=abc"), "/STOP=", -1), -1);
  EXPECT_EQ(SwitchInt(Line(q + "/STOP=$10"), "/STOP=", -1), 16);
  EXPECT_EQ(SwitchInt(Line(q), "/SleepX=", -1), -1);

  // Presence is a substring test ignoring case, so it also finds the name inside another switch's
  // quoted value.
  EXPECT_TRUE(SwitchPresent(Line(q + "/OriginExe=\"C:\\a/hide\\x.exe\""), "/hide"));
  EXPECT_TRUE(SwitchPresent(Line(q + "/HIDE"), "/hide"));
  EXPECT_FALSE(SwitchPresent(Line(q + "/hid"), "/hide"));
  EXPECT_FALSE(SwitchPresent(Line(q + "/x"), ""));
}
