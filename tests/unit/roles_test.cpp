#include <gtest/gtest.h>

#include "core/Roles.h"

using namespace stub;

TEST(Roles, DecisionTable) {
  const std::string agent = "Prod.AutoUpdate.exe";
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
  EXPECT_EQ(TransientCopyPath("C:\\Program Files\\P\\Prod.AutoUpdate.exe"), "C:\\Program Files\\P\\X_Prod.AutoUpdate.exe");
}

TEST(Roles, ArgumentsForStartedCopies) {
  EXPECT_EQ(TransientCopyArguments("", ""), "");
  EXPECT_EQ(TransientCopyArguments("|a|b|", ""), " /TRANSIENTx=|a|b|");
  EXPECT_EQ(TransientCopyArguments("|a|b|", "30"), " /SleepX=30");
  EXPECT_EQ(CdRelaunchArguments("/hide", "D:\\Setup.exe"),
            "/hide /SpanCdLvl=2 /SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"D:\\Setup.exe\"");
  EXPECT_EQ(CdRelaunchArguments("", "D:\\Setup.exe"),
            "/SpanCdLvl=2 /SpanDiskFName1=\"D:\\Setup.exe.001\" /OriginExe=\"D:\\Setup.exe\"");
}

TEST(Roles, SelfDeleteScript) {
  const std::string bat = "C:\\users\\root\\Temp\\_DEL_ME_.BAT";
  EXPECT_EQ(SelfDeleteScript("C:\\Program Files\\P\\X_A.exe", bat, false),
            ":START\r\nDEL \"C:\\Program Files\\P\\X_A.exe\"\r\n"
            "IF exist \"C:\\Program Files\\P\\X_A.exe\" GOTO START\r\n"
            "DEL \"C:\\users\\root\\Temp\\_DEL_ME_.BAT\"\r\n");
  EXPECT_EQ(SelfDeleteScript("C:\\T\\SETUP_1\\Y_S.exe", bat, true),
            ":START\r\nDEL \"C:\\T\\SETUP_1\\Y_S.exe\"\r\n"
            "IF exist \"C:\\T\\SETUP_1\\Y_S.exe\" GOTO START\r\n"
            "RD \"C:\\T\\SETUP_1\"\r\n"
            "DEL \"C:\\users\\root\\Temp\\_DEL_ME_.BAT\"\r\n");
}
