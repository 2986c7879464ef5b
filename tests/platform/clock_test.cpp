// Waiting and the clock under Wine: messages are dispatched inside a wait.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform_support.h"
#include "util/Clock.win.h"

using namespace stub;

namespace {

int g_dispatched = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP + 1) {
    ++g_dispatched;
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

void CALLBACK PostOnceFromTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  PostMessageA(window, WM_APP + 1, 0, 0);
}


}  // namespace

TEST(Clock, MillisecondClockAdvancesWithSleep) {
  int64_t start = MillisecondClock();
  Sleep(50);
  int64_t elapsed = MillisecondClock() - start;
  EXPECT_GE(elapsed, 45);
  EXPECT_LT(elapsed, 5000);
}

TEST(Clock, NowSecondsMatchesLocalTime) {
  DateTime now = NowDateTime();
  int64_t seconds = GetNowSeconds();
  EXPECT_NEAR(double(seconds), double(MomentFromDateTime(now)), 2.0);
  EXPECT_GT(seconds, MomentFromDateTime(DateTime{2020, 1, 1}));
}

TEST(Waiting, MessagesAreDispatchedInsideAWait) {
  HWND window = test::MessageOnlyWindow("StubClockTest", CountingProc);
  ASSERT_NE(window, nullptr);
  g_dispatched = 0;
  for (int i = 0; i < 3; ++i) PostMessageA(window, WM_APP + 1, 0, 0);
  int64_t start = MillisecondClock();
  WaitWithMessages(0, 0);  // a total of 0 still pumps once
  EXPECT_EQ(g_dispatched, 3);
  EXPECT_LT(MillisecondClock() - start, 1000);

  // A message posted by a timer during the wait is handled within it.
  g_dispatched = 0;
  SetTimer(window, 1, 30, PostOnceFromTimer);
  start = MillisecondClock();
  WaitWithMessages(0, 200);
  EXPECT_EQ(g_dispatched, 1);
  EXPECT_GE(MillisecondClock() - start, 195);
  DestroyWindow(window);
}

TEST(Locale, FormatUsesTheUsersSeparators) {
  LocaleDateFormat format = UserLocaleDateFormat();
  EXPECT_FALSE(format.dateSeparator.empty());
  DateTime t{2025, 12, 9, 14, 3, 7};
  std::string text = FormatDateTime("dd/mm/yy HH:NN:SS", t);
  EXPECT_EQ(text, "09" + format.dateSeparator + "12" + format.dateSeparator + "25 14" + format.timeSeparator + "03" +
                      format.timeSeparator + "07");
  EXPECT_FALSE(RandomNumberText(10000, 100000).empty());
}

TEST(Waiting, AQuitMessageSurvivesAWait) {
  PostQuitMessage(5);
  WaitWithMessages(0, 30);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
}
