// Screen helpers and the auto-play answer of the stub's windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/MainWindow.win.h"
#include "ui/MsgBox.win.h"
#include "ui/Screen.win.h"
#include "update/AgentState.win.h"

using namespace stub;

// The expected count comes straight from the screen's LOGPIXELSY, and each conversion must equal
// MulDiv(points, ppi, 72), which rounds to the nearest pixel. Zero and a negative size are
// included.
TEST(Screen, PointsToPixelsFollowsTheScreen) {
  HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(ScreenPixelsPerInch(), ppi);
  struct Case { int32_t points; } cases[] = {{0}, {8}, {9}, {10}, {72}, {-8}};
  for (const auto& c : cases) EXPECT_EQ(PointsToPixels(c.points), MulDiv(c.points, ppi, 72)) << c.points;
  // The fixed pixel counts hold only at 96 pixels per inch, so they are checked only there. For
  // example, 8 points gives 8 * 96 / 72 = 10.67, which rounds to 11, and 9 points gives exactly
  // 12.
  if (ppi == 96) {
    EXPECT_EQ(PointsToPixels(8), 11);  // 10.67 rounds up
    EXPECT_EQ(PointsToPixels(9), 12);
  }
}

// The expected corner is the work area's origin plus half the space left over, using integer
// division. For example, a 1024-wide area gives left = (1024 - 301) / 2 = 361.
TEST(Screen, CenterInWorkArea) {
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  int32_t left = 0, top = 0;
  CenterInWorkArea(301, 101, &left, &top);
  EXPECT_EQ(left, area.left + (area.right - area.left - 301) / 2);
  EXPECT_EQ(top, area.top + (area.bottom - area.top - 101) / 2);
}

// A null window reads as empty text. A 1500-character caption comes back cut to its first 1023
// characters, and an emptied caption reads as empty again.
TEST(Screen, WindowTextUpTo1023Characters) {
  EXPECT_EQ(GetWindowTextString(nullptr), "");
  const std::string longCaption(1500, 'c');
  HWND window = CreateWindowA("STATIC", longCaption.c_str(), 0, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowTextString(window), std::string(1023, 'c'));
  SetWindowTextA(window, "Setup");
  EXPECT_EQ(GetWindowTextString(window), "Setup");
  SetWindowTextA(window, "");
  EXPECT_EQ(GetWindowTextString(window), "");
  DestroyWindow(window);
}

// Both windows refuse auto-play for a disk inserted while they are up, once
// the message is registered.
namespace {
// Both answers start at -1, so a callback that never ran fails the comparison with 1.
LRESULT g_boxAnswer = -1;
LRESULT g_mainAnswer = -1;
// The thread timer keeps firing until the box's window exists. It is then killed so that it asks
// only once. The click posted to the first button closes the box, which makes ShowMarkupBox return
// 1.
void CALLBACK AskTheBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA(kMsgBoxClassName, nullptr);
  if (box == nullptr) return;
  KillTimer(nullptr, id);
  g_boxAnswer = SendMessageA(box, AutoPlayCancelMessage(), 0, 0);
  PostMessageA(GetDlgItem(box, kFirstButtonId), BM_CLICK, 0, 0);
}
// Runs as the main window's agent tick. PostQuitMessage ends RunMainWindow's loop so that the test
// can continue.
void AskTheMainWindow() {
  g_mainAnswer = SendMessageA(MainWindowHandle(), AutoPlayCancelMessage(), 0, 0);
  PostQuitMessage(0);
}
}  // namespace

TEST(Screen, AutoPlayIsRefusedWhileAWindowIsUp) {
  // Before RegisterAutoPlayCancel the message id reads as 0. Afterwards it equals the registered
  // message's low 16 bits, which lie at or above 0xC000.
  EXPECT_EQ(AutoPlayCancelMessage(), 0);
  RegisterAutoPlayCancel();
  const uint16_t id = AutoPlayCancelMessage();
  EXPECT_EQ(id, uint16_t(RegisterWindowMessageA("QueryCancelAutoPlay")));
  EXPECT_GE(id, 0xC000);

  // The timer has no window, so its callback runs from whichever message loop dispatches on this
  // thread, here the box's own loop.
  SetTimer(nullptr, 0, 100, AskTheBox);
  EXPECT_EQ(ShowMarkupBox(nullptr, "Insert disk 2", "Attention", 0, 0x30, PackedText(kDefaultButtonList)), 1);
  EXPECT_EQ(g_boxAnswer, 1);

  // The agent state is reset so that earlier tests cannot change how the main window runs.
  Agent() = AgentState();
  MainWindowSetup setup;
  setup.className = "StubAutoPlayTest";
  setup.isUpdateAgent = true;
  setup.agentTick = AskTheMainWindow;
  RunMainWindow(setup);
  EXPECT_EQ(g_mainAnswer, 1);
}
