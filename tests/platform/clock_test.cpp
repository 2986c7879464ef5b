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

namespace {

// A counting window, and a thread that after 50 ms posts one counted message
// to it and after another 50 ms sets the `done` event.
class PostThenSignal {
 public:
  explicit PostThenSignal(const char* className)
      : window(test::MessageOnlyWindow(className, CountingProc)), done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    g_dispatched = 0;
  }
  ~PostThenSignal() {
    if (thread) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
    CloseHandle(done);
    DestroyWindow(window);
  }
  void Start() { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }

  HWND window;
  HANDLE done;
  HANDLE thread = nullptr;

 private:
  static DWORD WINAPI Run(void* argument) {
    PostThenSignal* self = static_cast<PostThenSignal*>(argument);
    Sleep(50);
    PostMessageA(self->window, WM_APP + 1, 0, 0);
    Sleep(50);
    SetEvent(self->done);
    return 0;
  }
};

}  // namespace

TEST(WaitingForAnObject, EndsWhenSignalledAndDispatchesMeanwhile) {
  PostThenSignal work("StubObjectWaitTest");
  ASSERT_NE(work.window, nullptr);
  PostMessageA(work.window, WM_APP + 1, 0, 0);  // waiting already
  work.Start();
  EXPECT_TRUE(WaitForObjectWithMessages(work.done, INFINITE));
  EXPECT_EQ(g_dispatched, 2);
  // The thread's own handle is signalled when it ends.
  EXPECT_TRUE(WaitForObjectWithMessages(work.thread, INFINITE));
  // Signalled before the wait: it ends at once, after one look at the queue.
  PostMessageA(work.window, WM_APP + 1, 0, 0);
  EXPECT_TRUE(WaitForObjectWithMessages(work.done, 0));
  EXPECT_EQ(g_dispatched, 3);
}

TEST(WaitingForAnObject, GivesUpAfterTheTimeOut) {
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const int64_t start = MillisecondClock();
  EXPECT_FALSE(WaitForObjectWithMessages(never, 100));
  EXPECT_GE(MillisecondClock() - start, 95);
  EXPECT_FALSE(WaitForObjectWithMessages(never, 0));
  CloseHandle(never);
  EXPECT_FALSE(WaitForObjectWithMessages(nullptr, INFINITE)) << "an unusable handle must not wait forever";
}

// A quit posted before the wait does not end it: the wait keeps dispatching,
// and the quit is there for the loop after.
TEST(WaitingForAnObject, AQuitMessageIsHeldForTheLoop) {
  PostThenSignal work("StubObjectWaitQuitTest");
  ASSERT_NE(work.window, nullptr);
  PostQuitMessage(9);
  work.Start();
  EXPECT_TRUE(WaitForObjectWithMessages(work.done, INFINITE));
  EXPECT_EQ(g_dispatched, 1) << "messages after the quit are still dispatched";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
}
