/*
 * Tests for building the setup engine's command line and for the temp-space texts shown before
 * extraction. Launch fills an EngineLaunch with a fixed folder, thread tag and own path, so each
 * case varies only the engine entry, the extra switches and the agent flag. RemoveSwitch,
 * EngineFileName and the name builders are checked on their own. MBText's number rules feed the
 * wording that TempSpaceQuestion is checked for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "package/SetupCommand.h"

using namespace stub;

// The fixed fields keep the expected texts constant: the engine path joins tempFolder with the
// entry's file name, and /TH_ID and /OriginExe come from threadTag and ownPath.
static EngineLaunch Launch(const std::string& entry, const std::string& extra, bool agent = false) {
  EngineLaunch l;
  l.tempFolder = "C:\\users\\root\\Temp\\SETUP_1234";
  l.engineEntry = entry;
  l.extraSwitches = extra;
  l.threadTag = "_42";
  l.ownPath = "C:\\Prod\\X_Prod.AutoUpdate.exe";
  l.isUpdateAgent = agent;
  return l;
}

// The order is: quoted engine path, the extra switches, the trimmed switches after '*' in the
// entry, /TH_ID, /OriginExe, then /AutoUpdateProg for the agent. Span switches are dropped
// together with their values, and an /OriginExe among the extras takes the place of the default
// one.
TEST(EngineCommand, SwitchesInOrder) {
  const std::string engine = "\"C:\\users\\root\\Temp\\SETUP_1234\\Engine.exe\"";
  const std::string origin = " /OriginExe=\"C:\\Prod\\X_Prod.AutoUpdate.exe\"";
  struct Case { EngineLaunch launch; std::string want; } cases[] = {
      {Launch("Engine.exe", ""), engine + " /TH_ID=_42" + origin},
      {Launch("Engine.exe", "/hide /lang=2"), engine + " /hide /lang=2 /TH_ID=_42" + origin},
      // the update cycle's switch, the engine block's extra switch, then the agent flag
      {Launch("Engine.exe*/x", "/OriginalInfoFile=\"C:\\Prod\\Prod.info.ini\"", true),
       engine + " /OriginalInfoFile=\"C:\\Prod\\Prod.info.ini\" /x /TH_ID=_42" + origin + " /AutoUpdateProg"},
      {Launch(" Engine.exe * /x ", ""), engine + " /x /TH_ID=_42" + origin},
      {Launch("Engine.exe* /x", "/a"), engine + " /a /x /TH_ID=_42" + origin},
      // the disk-spanning switches go with their values, up to the next switch
      {Launch("Engine.exe", "/a /SpanCdLvl=2 /SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"D:\\Setup.exe\""),
       engine + " /a /OriginExe=\"D:\\Setup.exe\" /TH_ID=_42"},
      {Launch("Engine.exe", "/SpanCdLvl=2"), engine + " /TH_ID=_42" + origin},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineCommandLine(c.launch), c.want) << c.launch.engineEntry;
}

// The first 72 characters are the quoted path plus " /a", so blanks in the temp folder stay inside
// the quotes.
TEST(EngineCommand, EnginePathWithBlanksStaysOneWord) {
  EngineLaunch launch = Launch("Engine.exe", "/a");
  launch.tempFolder = "C:\\Documents and Settings\\Jo\\Local Settings\\Temp\\SETUP_1";
  EXPECT_EQ(EngineCommandLine(launch).substr(0, 72),
            "\"C:\\Documents and Settings\\Jo\\Local Settings\\Temp\\SETUP_1\\Engine.exe\" /a");
}

// RemoveSwitch cuts from the case-sensitive switch name up to the next switch, or to the end,
// keeping the blank before it.
TEST(EngineCommand, RemoveSwitchAndNames) {
  EXPECT_EQ(RemoveSwitch("a /X=1 /b", "/X="), "a /b");
  EXPECT_EQ(RemoveSwitch("a /X=1", "/X="), "a ");
  EXPECT_EQ(RemoveSwitch("a /x=1 /b", "/X="), "a /x=1 /b");  // exact case only
  EXPECT_EQ(EngineFileName("Engine.exe*/q"), "Engine.exe");
  EXPECT_EQ(CompletionAtomName("_7"), "AutoUpdateAtomTokenByVireo_7");
  EXPECT_EQ(EngineDialogClass("_7"), ".SDialog_Class_Name._7");
  EXPECT_EQ(ThreadTag(4711), "_4711");
}

// The number of decimals follows the unrounded size: three under 1 MB, two under 10 MB, otherwise
// one. So 1048575 bytes gives 1.000 and 10480518 bytes (9.995 MB) gives 10.00. Negative sizes
// print as zero.
TEST(TempSpace, MegabyteText) {
  struct Case { int64_t bytes; const char* want; } cases[] = {
      {0, "0.000"}, {524288, "0.500"}, {10485760, "10.00"}, {52428800, "50.0"}, {-5, "0.000"},
      {1048576, "1.00"}, {1048575, "1.000"}, {10485761, "10.0"}, {11010048, "10.5"},
      {65536, "0.063"},                      // 0.0625: the half rounds up
      {10380902, "9.90"}, {10480518, "10.00"},  // rounding carries into the whole megabytes
      {5497558138880, "5242880.0"}, {INT64_MAX, "8796093022208.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(MBText(c.bytes), c.want) << c.bytes;
}

// As used here, the arguments are: whether to show the notice, the temp path, bytes required,
// bytes free, and a lookup taking a key and a fallback. No notice with enough space gives "".
// Required not below free counts as short, and the s3 text gets <DRIVE> replaced by the upper-case
// drive.
TEST(TempSpace, QuestionTexts) {
  std::map<std::string, std::string> german = {{"s3", "Wenig Platz auf <DRIVE><P>"}};
  auto english = [](const std::string&, const std::string& fallback) { return fallback; };
  auto translated = [&](const std::string& key, const std::string& fallback) {
    auto it = german.find(key);
    return it == german.end() ? fallback : it->second;
  };

  EXPECT_EQ(TempSpaceQuestion(false, "c:\\temp", 100, 1000, english), "");
  std::string notice = TempSpaceQuestion(true, "c:\\temp", 1048576, 52428800, english);
  EXPECT_EQ(notice,
            "Vireo will extract files to your Temp Drive (C:)<P>"
            "<P>Estimated space required on your Temp drive is: <T>  1.00 MB<P>"
            "Free space available on your Temp drive is: <T>  50.0 MB<P>"
            "<P>Continue with Setup?<P>");
  // Short of space replaces the notice, also in another language.
  std::string shortText = TempSpaceQuestion(true, "d:\\x", 2000, 2000, translated);
  EXPECT_EQ(shortText.rfind("Wenig Platz auf D:<P><P>Estimated", 0), 0u) << shortText;
  EXPECT_NE(TempSpaceQuestion(false, "", 5, -1, english).find("Limited Free Space on your Temp Drive! ()"),
            std::string::npos);
}
