/*
 * Tests how the launcher picks its role and builds the names, arguments and scripts each role
 * needs. DecideRole takes a RoleInputs whose fields, in row order, are the agent flag, option
 * bits, own path, agent name, CD-span level and whether the window class already runs. The tables
 * show that a running instance wins first, then the agent names, then the CD-span start, with
 * SetupWindow as the default. Further tests pin down window class names, the X_ transient copy and
 * its arguments, the CD relaunch command, the restart command line and the batch script that
 * deletes a copy.
 */
#include <gtest/gtest.h>

#include "app/Roles.h"

using namespace stub;

TEST(Roles, DecisionTable) {
  const std::string agent = "Prod.AutoUpdate.exe";
  // An agent role needs the flag plus an own file name equal to the agent name, or that name with
  // one "X_" in front. "Other.exe" with the flag falls back to SetupWindow. The CD launcher needs
  // bit 0x04 at level 1.
  struct Case { const char* what; RoleInputs in; Role want; } cases[] = {
      {"plain setup", {false, 0, "C:\\d\\Setup.exe", "", 1, false}, Role::SetupWindow},
      {"same setup already runs", {false, 0, "C:\\d\\Setup.exe", "", 1, true}, Role::AlreadyRunning},
      {"plain agent", {true, 0, "C:\\P\\prod.autoupdate.EXE", agent, 1, false}, Role::PlainAgent},
      {"transient copy", {true, 0, "C:\\P\\X_Prod.AutoUpdate.exe", agent, 1, false}, Role::TransientCopy},
      {"agent under another name", {true, 0, "C:\\P\\Other.exe", agent, 1, false}, Role::SetupWindow},
      {"agent flag, no agent name", {true, 0, "C:\\P\\X_", "", 1, false}, Role::SetupWindow},
      {"agent name but no agent flag", {false, 0, "C:\\P\\Prod.AutoUpdate.exe", agent, 1, false}, Role::SetupWindow},
      {"CD launcher", {false, 0x04, "D:\\Setup.exe", "", 1, false}, Role::CdSpanLauncher},
      {"CD relaunched copy", {false, 0x04, "C:\\T\\Y_Setup.exe", "", 2, false}, Role::SetupWindow},
      {"CD level 3 is no start", {false, 0x04, "D:\\Setup.exe", "", 3, false}, Role::SetupWindow},
  };
  for (const auto& c : cases) EXPECT_EQ(int(DecideRole(c.in)), int(c.want)) << c.what;
  EXPECT_TRUE(IsCdSpanCopy(2));
  EXPECT_FALSE(IsCdSpanCopy(1));
}

TEST(Roles, ClassNamesAndPaths) {
  EXPECT_EQ(WindowClassNameFor(true, "C:\\P\\Prod.AutoUpdate.exe"), ".AutoUpdate.Prod.AutoUpdate");
  EXPECT_EQ(WindowClassNameFor(true, "C:\\P\\X_Prod.AutoUpdate.exe"), ".AutoUpdate.X_Prod.AutoUpdate");
  EXPECT_EQ(WindowClassNameFor(false, "C:\\d\\Setup.exe"), "C:\\d\\Setup.exe");
  EXPECT_EQ(TransientWindowClass("Prod.AutoUpdate.exe"), ".AutoUpdate.X_Prod.AutoUpdate");
  // Only the file name gets the "X_" prefix; the folder, blank included, is kept as given.
  EXPECT_EQ(TransientCopyPath("C:\\Program Files\\P\\Prod.AutoUpdate.exe"), "C:\\Program Files\\P\\X_Prod.AutoUpdate.exe");
}

TEST(Roles, ArgumentsForStartedCopies) {
  // Empty overrides and no delay give no arguments. Each non-empty result starts with a space.
  EXPECT_EQ(TransientCopyArguments("", ""), "");
  EXPECT_EQ(TransientCopyArguments("|a|b|", ""), " /TRANSIENTx=|a|b|");
  EXPECT_EQ(TransientCopyArguments("|a|b|", "30"), " /SleepX=30");
  // The caller's switches come first, then level 2, then the first span file, named as the
  // executable path plus ".001". Both paths are in quotes.
  EXPECT_EQ(CdRelaunchArguments("/hide", "D:\\Setup.exe"),
            "/hide /SpanCdLvl=2 /SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"D:\\Setup.exe\"");
  EXPECT_EQ(CdRelaunchArguments("", "D:\\Setup.exe"),
            "/SpanCdLvl=2 /SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"D:\\Setup.exe\"");
}

TEST(Roles, SelfDeleteScriptGivesUpAfterItsTries) {
  const std::string bat = "C:\\users\\root\\Temp\\_DEL_ME_.BAT";
  const std::string system = "C:\\Windows\\system32\\";
  // Each try counts up, gives up at 60, and waits by pinging the local host twice with the
  // PING.EXE from the given system folder.
  const std::string loop = "SET /A TRIES+=1\r\nIF %TRIES% GEQ 60 GOTO GONE\r\n"
                           "\"C:\\Windows\\system32\\PING.EXE\" -n 2 127.0.0.1 >NUL\r\nGOTO START\r\n";
  EXPECT_EQ(SelfDeleteScript("C:\\Program Files\\P\\X_A.exe", bat, false, system),
            "SET /A TRIES=0\r\n:START\r\nDEL \"C:\\Program Files\\P\\X_A.exe\"\r\n"
            "IF NOT exist \"C:\\Program Files\\P\\X_A.exe\" GOTO GONE\r\n" + loop +
            ":GONE\r\nDEL \"C:\\users\\root\\Temp\\_DEL_ME_.BAT\"\r\n");
  // With true, the script also removes the folder holding the copy, after the file is gone and
  // before the script deletes itself.
  EXPECT_EQ(SelfDeleteScript("C:\\T\\SETUP_1\\Y_S.exe", bat, true, system),
            "SET /A TRIES=0\r\n:START\r\nDEL \"C:\\T\\SETUP_1\\Y_S.exe\"\r\n"
            "IF NOT exist \"C:\\T\\SETUP_1\\Y_S.exe\" GOTO GONE\r\n" + loop +
            ":GONE\r\nRD \"C:\\T\\SETUP_1\"\r\n"
            "DEL \"C:\\users\\root\\Temp\\_DEL_ME_.BAT\"\r\n");
  // A "%" in a path is doubled, so the interpreter reads no variable out of it.
  EXPECT_NE(SelfDeleteScript("C:\\100%ok\\X_A.exe", bat, false, system, 3).find("DEL \"C:\\100%%ok\\X_A.exe\""),
            std::string::npos);
}

TEST(Roles, OnlyAYCopyInASetupFolderOfTheTempFolderIsACdCopy) {
  const std::string temp = "C:\\users\\root\\Temp\\";
  // A copy is a file named "Y_…" lying directly in a "SETUP_…" folder that lies directly in the
  // given temp folder, compared without case.
  struct Case { const char* path; bool copy; } cases[] = {
      {"C:\\users\\root\\Temp\\SETUP_123\\Y_Setup.exe", true},
      {"c:\\USERS\\root\\temp\\setup_123_2\\y_Setup.exe", true},
      {"C:\\users\\root\\Temp\\SETUP_123\\Setup.exe", false},           // not a copy's name
      {"C:\\users\\root\\Downloads\\Y_Setup.exe", false},                  // not in a setup folder
      {"C:\\users\\root\\Temp\\Y_Setup.exe", false},                       // in the temp folder itself
      {"C:\\users\\root\\Temp\\Other\\Y_Setup.exe", false},              // another folder
      {"C:\\users\\root\\Temp\\SETUP_1\\deeper\\Y_Setup.exe", false},  // below a setup folder
      {"D:\\Temp\\SETUP_1\\Y_Setup.exe", false},                           // another temp folder
      {"Y_Setup.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCdCopyPath(c.path, temp), c.copy) << c.path;
}

TEST(Roles, AgentNamesCompareTrimmedWithoutCase) {
  // The agent name is trimmed and compared without case to the file name of the own path. A
  // transient copy has exactly one "X_" in front, so "X_X_" and "Y_" fail. An agent name holding a
  // folder matches nothing, and neither does an own name lacking the extension.
  struct Case { const char* ownPath; const char* agent; bool plain; bool transient; } cases[] = {
      {"C:\\P\\Prod.AutoUpdate.exe", "Prod.AutoUpdate.exe", true, false},
      {"C:\\P\\PROD.AUTOUPDATE.EXE", " prod.autoupdate.exe ", true, false},
      {"Prod.AutoUpdate.exe", "Prod.AutoUpdate.exe", true, false},  // no folder at all
      {"C:\\P\\x_prod.autoupdate.exe", "Prod.AutoUpdate.exe", false, true},
      {"C:\\P\\X_Prod.AutoUpdate.exe", "  Prod.AutoUpdate.exe", false, true},
      {"C:\\P\\X_X_Prod.AutoUpdate.exe", "Prod.AutoUpdate.exe", false, false},
      {"C:\\P\\Y_Prod.AutoUpdate.exe", "Prod.AutoUpdate.exe", false, false},
      {"C:\\X_Prod.AutoUpdate.exe\\Other.exe", "Prod.AutoUpdate.exe", false, false},  // only the name counts
      {"C:\\P\\Prod.AutoUpdate.exe", "C:\\P\\Prod.AutoUpdate.exe", false, false},    // the header holds a name
      {"C:\\P\\Prod.AutoUpdate", "Prod.AutoUpdate.exe", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlainAgentName(c.ownPath, c.agent), c.plain) << c.ownPath << " / " << c.agent;
    EXPECT_EQ(IsTransientCopyName(c.ownPath, c.agent), c.transient) << c.ownPath << " / " << c.agent;
  }
}

TEST(Roles, CdSpanningNeedsTheOptionBitAndLevelOne) {
  // Only bit 0x04 decides the start: 0x14 and 0x06 still start, and 0xFB lacks the bit. A start
  // needs level exactly 1, while a copy is exactly level 2 with or without the bit.
  struct Case { uint8_t bits; int64_t level; bool start; bool copy; } cases[] = {
      {0x04, 1, true, false},  {0x06, 1, true, false},   {0x14, 1, true, false},
      {0x04, 2, false, true},  {0x00, 2, false, true},   // a relaunched copy needs no option bit
      {0x00, 1, false, false}, {0xFB, 1, false, false},  // every other bit set
      {0x04, 0, false, false}, {0x04, -1, false, false}, {0x04, 3, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCdSpanStart(c.bits, c.level), c.start) << int(c.bits) << " level " << c.level;
    EXPECT_EQ(IsCdSpanCopy(c.level), c.copy) << "level " << c.level;
  }
}

TEST(Roles, FirstMatchingRowWins) {
  const std::string agent = "Prod.AutoUpdate.exe";
  struct Case { const char* what; RoleInputs in; Role want; } cases[] = {
      // An agent that also carries the CD-spanning bit is still an agent.
      {"plain agent before CD start", {true, 0x04, "D:\\Prod.AutoUpdate.exe", agent, 1, false}, Role::PlainAgent},
      {"transient copy before CD start", {true, 0x04, "D:\\X_Prod.AutoUpdate.exe", agent, 1, false},
       Role::TransientCopy},
      {"agent under another name on a CD", {true, 0x04, "D:\\Other.exe", agent, 1, false}, Role::CdSpanLauncher},
      // The single-instance test comes before every role.
      {"plain agent whose class runs", {true, 0, "C:\\P\\Prod.AutoUpdate.exe", agent, 1, true}, Role::AlreadyRunning},
      {"copy already runs", {true, 0, "C:\\P\\X_Prod.AutoUpdate.exe", agent, 1, true}, Role::AlreadyRunning},
      {"CD launcher already runs", {false, 0x04, "D:\\Setup.exe", "", 1, true}, Role::AlreadyRunning},
      // A setup whose package names an agent it creates is no agent itself.
      {"setup that creates an agent", {false, 0, "C:\\d\\Prod.AutoUpdate.exe", agent, 1, false}, Role::SetupWindow},
      {"agent flag, blank agent name", {true, 0, "C:\\P\\   ", "   ", 1, false}, Role::SetupWindow},
  };
  // The blank row shows that a name which is empty after trimming makes no agent, even when the
  // own file name is blank too.
  for (const auto& c : cases) EXPECT_EQ(int(DecideRole(c.in)), int(c.want)) << c.what;
}

TEST(Roles, WindowClassesDropOnlyTheLastExtension) {
  // An agent class is ".AutoUpdate." plus the file name, with only its last extension removed and
  // its case kept. A setup uses its full path unchanged.
  struct Case { bool agent; const char* path; const char* want; } cases[] = {
      {true, "C:\\P\\Prod.AutoUpdate.exe", ".AutoUpdate.Prod.AutoUpdate"},
      {true, "C:\\P\\Agent", ".AutoUpdate.Agent"},
      {true, "C:\\My.Folder\\Agent", ".AutoUpdate.Agent"},  // a dot in the folder is no extension
      {true, "C:\\P\\prod.exe", ".AutoUpdate.prod"},        // letter case is kept
      {false, "C:\\Setup Files\\Setup.exe", "C:\\Setup Files\\Setup.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowClassNameFor(c.agent, c.path), c.want) << c.path;
  // TransientWindowClass accepts a bare name or a full path and builds the class from the file
  // name with "X_" in front.
  EXPECT_EQ(TransientWindowClass("C:\\P\\Prod.AutoUpdate.exe"), ".AutoUpdate.X_Prod.AutoUpdate");
  EXPECT_EQ(TransientWindowClass("Agent"), ".AutoUpdate.X_Agent");
  // What the copy registers is what the plain agent looks for.
  EXPECT_EQ(WindowClassNameFor(true, TransientCopyPath("C:\\P\\Prod.AutoUpdate.exe")),
            TransientWindowClass("Prod.AutoUpdate.exe"));
}

TEST(Roles, RestartCommandLineQuotesTheAgentAndCarriesTheOverrides) {
  // The folder is used as given, trailing backslash included, and the agent name is trimmed before
  // the joined path is quoted. The three switches follow in a fixed order.
  EXPECT_EQ(RestartAgentCommandLine("C:\\Program Files\\Demo\\", "Prod.AutoUpdate.exe", "|255|1|255|255|255|255|255|255|"),
            "\"C:\\Program Files\\Demo\\Prod.AutoUpdate.exe\" /_ZZ=99 /WAIT=10 /TRANSIENT=|255|1|255|255|255|255|255|255|");
  EXPECT_EQ(RestartAgentCommandLine("C:\\P\\", " Prod.exe ", "|1|"), "\"C:\\P\\Prod.exe\" /_ZZ=99 /WAIT=10 /TRANSIENT=|1|");
}

TEST(Roles, TransientArgumentsKeepQuotedValuesWhole) {
  // The delay replaces the overrides (only one switch is handed on).
  struct Case { const char* transient; const char* delay; const char* want; } cases[] = {
      {"", "", ""},
      {"|1|2|", "", " /TRANSIENTx=|1|2|"},
      {"", "0", " /SleepX=0"},
      {"|1|2|", "30", " /SleepX=30"},
      {"TRUE", "", " /TRANSIENTx=TRUE"},
  };
  for (const auto& c : cases) EXPECT_EQ(TransientCopyArguments(c.transient, c.delay), c.want) << c.transient;
  // A level given to the launcher is dropped: the copy reads the first one.
  struct Relaunch { const char* tail; const char* want; } relaunches[] = {
      {"/SpanCdLvl=1", ""},
      {"/spancdlvl=1 /lang=DE", "/lang=DE "},
      {"/lang=DE /SPANCDLVL=1", "/lang=DE "},
      {"/SpanCdLvl=1 /x /SpanCdLvl=3", "/x "},
      {"/SpanCdLvl=", ""},
  };
  // Every /SpanCdLvl= switch is removed whatever its case or value. The switches that remain end
  // in one space before the fixed relaunch switches.
  for (const auto& r : relaunches)
    EXPECT_EQ(CdRelaunchArguments(r.tail, "D:\\S.exe"),
              std::string(r.want) + "/SpanCdLvl=2 /SpanDiskFName1=\"D:\\S.exe.001\" /OriginExe=\"D:\\S.exe\"")
        << r.tail;
  // Blanks around the tail are trimmed, and a path with a space stays whole inside its quotes.
  EXPECT_EQ(CdRelaunchArguments("  /lang=DE  ", "C:\\My CD\\Setup.exe"),
            "/lang=DE /SpanCdLvl=2 /SpanDiskFName1=\"C:\\My CD\\Setup.exe.001\" /OriginExe=\"C:\\My CD\\Setup.exe\"");
}
