// The shipped programs have no exceptions: memory that runs out, or a misuse
// the standard library would throw for, ends the process with a message box
// that says why and a telling exit code, instead of going on or vanishing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "window_driver.h"

namespace {

TEST(RuntimeFailure, EndsTheProgramWithAMessageAndExitCode) {
  struct Case {
    const char* option;
    const char* caption;
    const char* textPart;
    long exitCode;
  } cases[] = {
      {"/memory", "Out of memory", "not enough memory", long(ERROR_NOT_ENOUGH_MEMORY)},
      {"/range", "Internal error", "out_of_range", 3},  // the kind of misuse: a position beyond the end
  };
  for (const Case& c : cases) {
    test::Process host(test::HostCommand("failure_host.exe", c.option));
    ASSERT_TRUE(host.started()) << c.option;
    HWND box = test::WaitForWindow(host.id(), "#32770", 20000);
    ASSERT_NE(box, nullptr) << c.option << ": no message box";
    EXPECT_EQ(test::TextOf(box), c.caption) << c.option;
    const std::string text = test::TextOf(GetDlgItem(box, 0xFFFF));  // the box's text control
    EXPECT_NE(text.find(c.textPart), std::string::npos) << c.option << ": " << text;
    EXPECT_EQ(host.WaitExit(500), -1) << c.option << ": ended before the box was answered";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(host.WaitExit(15000), c.exitCode) << c.option;
  }
}

}  // namespace
