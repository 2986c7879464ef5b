// The main window under Wine: its class, size and children, the private
// messages sent from another process, the agent control codes over real
// settings files, closing during a transfer, and the progress notifier.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/MainWindow.win.h"
#include "app/Roles.h"
#include "net/ProgBar.win.h"
#include "package/TGFileInfo.win.h"
#include "platform_support.h"
#include "update/AgentState.win.h"
#include "window_driver.h"

using namespace stub;

namespace {

// Upper bound in milliseconds for every poll below that waits for a window, a child or a progress
// position to appear. It is generous so that a slow Wine start fails late rather than flakes.
constexpr DWORD kAppear = 20000;

// Polls FindWindowA every 20 ms until a top-level window of the class exists, and returns null
// after timeoutMs. The do-while looks at least once even with a timeout of 0. The unsigned
// subtraction stays right when the tick count wraps.
HWND WaitForClass(const std::string& className, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  do {
    if (HWND window = FindWindowA(className.c_str(), nullptr)) return window;
    Sleep(20);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

// The agent's program copied under an agent's name into a temp folder, with
// its settings files beside it.
struct AgentFolder {
  test::TempDir dir;
  // Declared after dir on purpose: members are built in declaration order, so dir exists when
  // exe's initializer calls dir.Path.
  std::string exe;
  // The copy's file name decides the window class the host registers, so an agent name like
  // "X_Prod.AutoUpdate.exe" gives ".AutoUpdate.X_Prod.AutoUpdate" and "Setup.exe" gives the full
  // path.
  explicit AgentFolder(const std::string& name = "X_Prod.AutoUpdate.exe") : exe(dir.Path(name)) {
    CopyFileA(test::BesideTests("ui_host.exe").c_str(), exe.c_str(), FALSE);
  }
  // Binary mode keeps the "\r\n" endings exactly as given, with no newline translation.
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(dir.Path(file), std::ios::binary) << text;
  }
  // Returns the file's bytes; a file that cannot be opened reads as an empty string.
  std::string Read(const std::string& file) const {
    std::ifstream in(dir.Path(file), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The exe is quoted because temp folder paths may contain spaces.
  std::string Command(const std::string& arguments) const { return "\"" + exe + "\" " + arguments; }
};

std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
  char buffer[256] = {0};
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Sends the code in wParam and the value in lParam, and returns the agent's answer. The 10 s
// time-out makes a hung agent fail the test instead of blocking it; after a time-out result stays
// 0.
LRESULT Control(HWND agent, int32_t code, int32_t value) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(agent, wm_AgentMsg, WPARAM(code), LPARAM(value), SMTO_NORMAL, 10000, &result);
  return LRESULT(result);
}

// One child as seen from outside: its class, its place from test::ChildRect and whether it is
// visible.
struct Child {
  std::string className;
  RECT place;
  bool visible;
};
// lParam carries the vector being filled; returning TRUE keeps the enumeration going.
// SizeStyleAndChildren expects the visiting order to be text, progress bar, activity bar.
BOOL CALLBACK CollectChild(HWND child, LPARAM lParam) {
  reinterpret_cast<std::vector<Child>*>(lParam)->push_back(
      Child{test::ClassOf(child), test::ChildRect(child), IsWindowVisible(child) != FALSE});
  return TRUE;
}
std::vector<Child> ChildrenOf(HWND window) {
  std::vector<Child> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// Finds the child of the class at the given 0-based index: each FindWindowExA search starts after
// the previous hit, so index 1 is the second match.
HWND ChildOfClass(HWND window, const char* className, int index) {
  HWND child = nullptr;
  for (int i = 0; i <= index; ++i) child = FindWindowExA(window, child, className, nullptr);
  return child;
}

// Adapter with the HWND-only shape test::WaitUntil takes as its predicate.
bool IsShown(HWND window) { return IsWindowVisible(window) != FALSE; }

}  // namespace

TEST(MainWindow, ClassNamesForSetupAndAgent) {
  struct Case { bool agent; std::string name; std::string wantClass; } cases[] = {
      {false, "Setup Of Prod.exe", ""},  // a setup's class is its full path
      {true, "X_Prod.AutoUpdate.exe", ".AutoUpdate.X_Prod.AutoUpdate"},
      {true, "Prod.AutoUpdate.exe", ".AutoUpdate.Prod.AutoUpdate"},
  };
  for (const Case& c : cases) {
    AgentFolder folder(c.name);
    // For a setup the expected class is the copy's full path, which is only known once the temp
    // folder exists.
    const std::string wantClass = c.wantClass.empty() ? folder.exe : c.wantClass;
    EXPECT_EQ(WindowClassNameFor(c.agent, folder.exe), wantClass);
    // /mainwindow makes the host run the main window, and /agent makes it run as the update agent.
    test::Process host(folder.Command(std::string("/mainwindow") + (c.agent ? " /agent" : "")));
    HWND window = WaitForClass(wantClass, kAppear);
    ASSERT_NE(window, nullptr) << wantClass;
    // Class names ignore case.
    std::string upper = wantClass;
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& ch : upper) ch = char(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(FindWindowA(upper.c_str(), nullptr), window);
    EXPECT_EQ(test::TextOf(window), "Vireo Installation Suite");
    // Closed twice: the first close only asks a transfer to stop.
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    // WaitExit gives the exit code, 0 here, or -1 if the process still runs when the wait ends.
    EXPECT_EQ(host.WaitExit(10000), 0) << wantClass;
  }
}

TEST(MainWindow, SizeStyleAndChildren) {
  // 0 is ANSI_CHARSET and 178 is ARABIC_CHARSET, so both the left-to-right and the right-to-left
  // layouts are checked.
  for (const int32_t charset : {0, 178}) {
    AgentFolder folder("Setup.exe");
    test::Process host(folder.Command("/mainwindow /charset=" + std::to_string(charset)));
    HWND window = WaitForClass(folder.exe, kAppear);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(test::OuterSize(window).cx, kMainWindowWidth);
    EXPECT_EQ(test::OuterSize(window).cy, kMainWindowHeight);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG wanted = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_FALSE(style & WS_VISIBLE);  // hidden until the setup shows it
    // WS_EX_WINDOWEDGE is masked out because the system may add it to a captioned window; any
    // other extended style fails the check.
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);

    // The children are made right after the window, so another process may look in between.
    std::vector<Child> children = ChildrenOf(window);
    // Polls every 20 ms until three children exist or kAppear passes.
    for (DWORD start = GetTickCount(); children.size() < 3 && GetTickCount() - start < kAppear;) {
      Sleep(20);
      children = ChildrenOf(window);
    }
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].className, "Static");
    EXPECT_EQ(children[1].className, "msctls_progress32");
    EXPECT_EQ(children[2].className, "msctls_progress32");
    const RECT& text = children[0].place;
    const RECT& bar = children[1].place;
    const RECT& activity = children[2].place;
    // Where the layout puts them.
    const MainChildLayout layout = MainChildLayoutFor(charset);
    // A RECT holds edges while a ChildPlace holds left, top, width and height, so right and bottom
    // are turned into sizes before comparing.
    const auto at = [](const RECT& r, const ChildPlace& p) {
      return r.left == p.left && r.top == p.top && r.right - r.left == p.width && r.bottom - r.top == p.height;
    };
    EXPECT_TRUE(at(text, layout.status) && at(bar, layout.progress) && at(activity, layout.activity)) << charset;
    // What a user sees: every child whole inside the window, the text and the
    // activity bar side by side on one line (the activity bar on the reading
    // direction's far side), the progress bar below both.
    RECT client;
    GetClientRect(window, &client);
    for (const Child& child : children) {
      RECT inside;
      // The intersection equals the child's rectangle only when the child lies wholly inside the
      // client area.
      IntersectRect(&inside, &child.place, &client);
      EXPECT_TRUE(EqualRect(&inside, &child.place)) << child.className << " leaves the window, charset " << charset;
    }
    RECT overlap;
    // IntersectRect returns FALSE when the intersection is empty, so FALSE means no overlap.
    EXPECT_FALSE(IntersectRect(&overlap, &text, &activity)) << charset;
    EXPECT_FALSE(IntersectRect(&overlap, &text, &bar)) << charset;
    EXPECT_GE(bar.top, std::max(text.bottom, activity.bottom)) << charset;
    EXPECT_LT(activity.top, text.bottom) << charset;  // one line
    if (IsRightToLeftCharset(charset))
      EXPECT_LE(activity.right, text.left);
    else
      EXPECT_GE(activity.left, text.right);
    // Index 1 is the second progress bar, the activity bar.
    EXPECT_FALSE(IsWindowVisible(ChildOfClass(window, "msctls_progress32", 1)));  // hidden until asked for
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(host.WaitExit(10000), 0);
  }
}

TEST(MainWindow, ShutDownMessageEndsTheAgentAfterItsTicks) {
  AgentFolder folder;
  test::Process host(folder.Command("/mainwindow /agent"));
  HWND window = WaitForClass(".AutoUpdate.X_Prod.AutoUpdate", kAppear);
  ASSERT_NE(window, nullptr);
  // Without a request the agent keeps running.
  EXPECT_EQ(host.WaitExit(2500), -1);
  // wParam 2 goes with the request. The 15 s wait leaves room for the agent to run its ticks
  // before it exits.
  SendMessageA(window, wm_ShutDown, 2, 0);
  EXPECT_EQ(host.WaitExit(15000), 0);
}

namespace {
// The listener's messages as (wParam, lParam) pairs, in arrival order.
struct Heard {
  std::vector<std::pair<WPARAM, LPARAM>> events;
};
// Global because the window procedure has no other way to reach the test's state.
Heard g_heard;
// A private message number the agent is told to post to the listener; 0 in the first round means
// none.
constexpr UINT kListenerMessage = WM_APP + 7;
// Records only kListenerMessage; everything else goes to the default handling.
LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == kListenerMessage) g_heard.events.emplace_back(w, l);
  return DefWindowProcA(window, message, w, l);
}
HWND MakeListener() { return test::MessageOnlyWindow("StubTestListener", ListenerProc); }
// Posts to the listener are only delivered while this thread pumps, so this dispatches every
// queued message for ms milliseconds. It sleeps 10 ms between rounds rather than spinning.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  } while (GetTickCount() - start < ms);
}
}  // namespace

TEST(MainWindow, ListenerHearsRegistrationAndTheEnd) {
  HWND listener = MakeListener();
  ASSERT_NE(listener, nullptr);
  for (UINT message : {UINT(0), kListenerMessage}) {
    // Cleared each round so the first round's events cannot leak into the second.
    g_heard = Heard();
    AgentFolder folder;
    test::Process host(folder.Command("/mainwindow /agent"));
    HWND window = WaitForClass(".AutoUpdate.X_Prod.AutoUpdate", kAppear);
    ASSERT_NE(window, nullptr);
    // wParam carries the listener's handle and lParam the message number the agent should post
    // with.
    SendMessageA(window, wm_LocalMsg, reinterpret_cast<WPARAM>(listener), LPARAM(message));
    // Lets anything posted in answer to the registration arrive before the shutdown request.
    PumpFor(300);
    EXPECT_EQ(Control(window, 30, 0), 0);  // ShutDownTicks 0: ends at the next tick
    EXPECT_EQ(host.WaitExit(10000), 0);
    // Posted messages stay queued after their sender exits, so pumping now still delivers the ones
    // sent during shutdown.
    PumpFor(300);
    if (message == 0) {
      EXPECT_TRUE(g_heard.events.empty());  // no message number: nothing is posted
      continue;
    }
    // The three events in order: the agent's window handle, the message number the agent answers
    // to (wm_AgentMsg), and the end of its loop.
    const std::vector<std::pair<WPARAM, LPARAM>> want = {
        {WPARAM(kListenerWindowEvent), LPARAM(reinterpret_cast<intptr_t>(window))},
        {WPARAM(kListenerMessageEvent), LPARAM(wm_AgentMsg)},
        {WPARAM(kListenerLoopEndedEvent), 0},
    };
    EXPECT_EQ(g_heard.events, want);
  }
  DestroyWindow(listener);
}

TEST(MainWindow, AgentControlCodesFromAnotherProcess) {
  AgentFolder folder;
  folder.Write("Prod.original",
               "[OriginalSetup]\r\nVersionOriginal=5\r\nProbeSecondsInterval=3600\r\nReAskSecondsInterval=86400\r\n"
               "ProbeSecondsLast=3974450587\r\nReAskSecondsLast=12345\r\n");
  folder.Write("Prod.info", "[NewSetup]\r\nVersionNew=7\r\n");
  // /info names the file beside the copy that holds the new version.
  test::Process host(folder.Command("/mainwindow /agent /info=\"Prod.info\""));
  HWND window = WaitForClass(".AutoUpdate.X_Prod.AutoUpdate", kAppear);
  ASSERT_NE(window, nullptr);

  // Code 4 reads VersionOriginal (5), 5 reads VersionNew (7), 8 to 11 read the intervals and last
  // times. ProbeSecondsLast does not fit 32 bits and comes back wrapped: 3974450587 - 4294967296 =
  // -320516709.
  struct Read { int32_t code; LRESULT want; } reads[] = {
      {4, 5}, {5, 7}, {7, 0}, {8, 3600}, {9, 86400}, {10, LRESULT(int32_t(uint32_t(3974450587u)))}, {11, 12345},
  };
  for (const Read& r : reads) EXPECT_EQ(Control(window, r.code, 0), r.want) << r.code;

  // Codes outside the table answer 0 and leave the files as they are.
  const std::string before = folder.Read("Prod.original") + folder.Read("Prod.info");
  // Each of these codes is sent with the value 77 and must answer 0.
  for (int32_t code : {0, 3, 6, 16, 17, 18, 19, 26, 27, 28, 29, 33, 100, -5})
    EXPECT_EQ(Control(window, code, 77), 0) << code;
  EXPECT_EQ(folder.Read("Prod.original") + folder.Read("Prod.info"), before);

  const std::string original = folder.dir.Path("Prod.original");
  // Code 12 stores -1 as the text "-1", and code 8 then reads the stored value back, so writes
  // land in the file and later reads see them.
  EXPECT_EQ(Control(window, 12, -1), 0);
  EXPECT_EQ(IniValue(original, "OriginalSetup", "ProbeSecondsInterval"), "-1");
  EXPECT_EQ(Control(window, 8, 0), -1);
  EXPECT_EQ(Control(window, 13, 600), 0);
  EXPECT_EQ(IniValue(original, "OriginalSetup", "ReAskSecondsInterval"), "600");
  EXPECT_EQ(Control(window, 14, 1000), 0);
  EXPECT_EQ(IniValue(original, "OriginalSetup", "ProbeSecondsLast"), "1000");
  // Code 14 also writes a companion key "__ProbeSecondsLast"; only its presence is checked.
  EXPECT_NE(IniValue(original, "OriginalSetup", "__ProbeSecondsLast"), "<none>");
  EXPECT_EQ(Control(window, 15, 2000), 0);
  EXPECT_EQ(IniValue(original, "OriginalSetup", "ReAskSecondsLast"), "2000");
  EXPECT_NE(IniValue(original, "OriginalSetup", "__ReAskSecondsLast"), "<none>");
  // Codes 20 to 25 each accept the value 1 and answer 0.
  for (int32_t code = 20; code <= 25; ++code) EXPECT_EQ(Control(window, code, 1), 0) << code;
  // Code 31 with 2 is the check request; StartDelayAndCheckRequest shows it setting
  // interactiveCheck to 2.
  EXPECT_EQ(Control(window, 31, 2), 0);
  EXPECT_EQ(Control(window, 32, 0), 0);
  EXPECT_EQ(host.WaitExit(1500), -1);   // still running
  EXPECT_EQ(Control(window, 30, 1), 0);  // ends two ticks later
  EXPECT_EQ(host.WaitExit(15000), 0);
}

TEST(MainWindow, TwoClosesDuringATransfer) {
  AgentFolder folder("Setup.exe");
  // /transfer=400 makes the host run a transfer of 400 steps, and /status sets the status line
  // text.
  test::Process host(folder.Command("/mainwindow /transfer=400 /status=\"Downloading UPDATE File...\""));
  HWND window = WaitForClass(folder.exe, kAppear);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::WaitUntil(kAppear, IsShown, window));
  HWND progress = ChildOfClass(window, "msctls_progress32", 0);
  const DWORD start = GetTickCount();
  while (SendMessageA(progress, PBM_GETPOS, 0, 0) < 8 && GetTickCount() - start < kAppear) Sleep(50);
  // With FALSE, PBM_GETRANGE returns the upper limit, which is one more than the step count: 400
  // steps give 401.
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), 401);
  test::KeepScreenshot("main-window-progress");

  PostMessageA(window, WM_CLOSE, 0, 0);
  // The transfer stops, the window stays.
  LRESULT last = -1;
  // Samples the position every 400 ms until two samples match, meaning it has stopped, or until 20
  // samples (about 8 s) have been taken.
  for (int i = 0; i < 20; ++i) {
    const LRESULT now = SendMessageA(progress, PBM_GETPOS, 0, 0);
    if (now == last) break;
    last = now;
    Sleep(400);
  }
  EXPECT_LT(last, 401);
  // A further 600 ms at the same position shows the transfer has stopped for good and is not just
  // stepping slowly.
  Sleep(600);
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), last);
  EXPECT_TRUE(IsWindow(window));
  // A wait of 0 only asks whether the host still runs; -1 means it does.
  EXPECT_EQ(host.WaitExit(0), -1);

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(10000), 0);
}

// Ten steps one at a time, and ten steps in groups (4, 4, 2) as a fast
// download sends them: the bars end in the same place.
class MainWindowProgress : public ::testing::TestWithParam<int> {};
// /group is 1 or 4: each step on its own, or steps sent in bunches.
INSTANTIATE_TEST_SUITE_P(StepGroups, MainWindowProgress, ::testing::Values(1, 4));

TEST_P(MainWindowProgress, RunsFromStartToEnd) {
  AgentFolder folder("Setup.exe");
  test::Process host(folder.Command("/mainwindow /transfer=10 /group=" + std::to_string(GetParam()) +
                                    " /status=\"Extracting Files...\""));
  HWND window = WaitForClass(folder.exe, kAppear);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::WaitUntil(kAppear, IsShown, window));
  HWND progress = ChildOfClass(window, "msctls_progress32", 0);
  HWND activity = ChildOfClass(window, "msctls_progress32", 1);
  HWND status = FindWindowExA(window, nullptr, "Static", nullptr);
  const DWORD start = GetTickCount();
  while (SendMessageA(progress, PBM_GETPOS, 0, 0) < 11 && GetTickCount() - start < kAppear) Sleep(50);
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, FALSE, 0), 11);
  // With TRUE, PBM_GETRANGE returns the lower limit, 0.
  EXPECT_EQ(SendMessageA(progress, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageA(progress, PBM_GETPOS, 0, 0), 11);
  EXPECT_TRUE(IsWindowVisible(activity));
  // The activity bar runs over a range of 5 and wraps, rather than counting the steps up to an
  // end.
  EXPECT_EQ(SendMessageA(activity, PBM_GETRANGE, FALSE, 0), 5);
  EXPECT_EQ(SendMessageA(activity, PBM_GETPOS, 0, 0), 4);  // ten steps: 1 2 3 4 5 0 1 2 3 4
  EXPECT_EQ(test::TextOf(status), "Extracting Files...");
  if (GetParam() == 1) test::KeepScreenshot("main-window-progress-complete");
  // With the default charset the status text stays left-aligned, unlike
  // ArabicStatusLineReadsRightToLeft.
  EXPECT_FALSE(GetWindowLongA(status, GWL_STYLE) & SS_RIGHT);
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(10000), 0);
}

TEST(MainWindow, ArabicStatusLineReadsRightToLeft) {
  AgentFolder folder("Setup.exe");
  // /transfer=0 shows the window with no steps, so only the status line is checked.
  test::Process host(folder.Command("/mainwindow /charset=178 /transfer=0 /status=\"Setup\""));
  HWND window = WaitForClass(folder.exe, kAppear);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(test::WaitUntil(kAppear, IsShown, window));
  HWND status = FindWindowExA(window, nullptr, "Static", nullptr);
  const DWORD start = GetTickCount();
  while (test::TextOf(status) != "Setup" && GetTickCount() - start < kAppear) Sleep(50);
  EXPECT_TRUE(GetWindowLongA(status, GWL_STYLE) & SS_RIGHT);
  EXPECT_TRUE(GetWindowLongA(status, GWL_EXSTYLE) & WS_EX_RTLREADING);
  // In this layout the status starts at a fixed x of 122 in the client area, to the right of the
  // activity bar, which SizeStyleAndChildren places on the reading direction's far side.
  EXPECT_EQ(test::ChildRect(status).left, 122);
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(10000), 0);
}

// In this process: the tick counter's start and the check request.
namespace {
// Filled by the first agent tick: the counter, the request's result, the counter after the
// request, and interactiveCheck.
std::vector<int32_t> g_countsAtTicks;
// Runs in this process as setup.agentTick. PostQuitMessage ends RunMainWindow's loop after the
// first tick, so exactly four values are recorded.
void RecordingAgentTick() {
  g_countsAtTicks.push_back(Agent().autoUpdateTimerCount);
  if (g_countsAtTicks.size() == 1) {
    // A request for a check while the counter still waits.
    g_countsAtTicks.push_back(int32_t(SendMessageA(MainWindowHandle(), wm_AgentMsg, 31, 2)));
    g_countsAtTicks.push_back(Agent().autoUpdateTimerCount);
    g_countsAtTicks.push_back(Agent().interactiveCheck);
  }
  PostQuitMessage(0);
}
}  // namespace

TEST(MainWindow, StartDelayAndCheckRequest) {
  // Worked cases: sleepX 30 starts the counter at -30, 0 starts it at 0, and -1 starts it at -3.
  struct Case { int64_t sleepX; int32_t firstCount; } cases[] = {{-1, -3}, {30, -30}, {0, 0}};
  int round = 0;
  for (const Case& c : cases) {
    // The agent state is process-wide, so it is reset so that no round starts with another round's
    // values.
    Agent() = AgentState();
    g_countsAtTicks.clear();
    MainWindowSetup setup;
    // Each round gets a fresh class name, because a class registered by an earlier round in this
    // process may still be registered.
    setup.className = "StubInProcessAgent" + std::to_string(round++);
    setup.isUpdateAgent = true;
    setup.sleepX = c.sleepX;
    setup.agentTick = RecordingAgentTick;
    RunMainWindow(setup);
    ASSERT_EQ(g_countsAtTicks.size(), 4u) << c.sleepX;
    EXPECT_EQ(g_countsAtTicks[0], c.firstCount) << c.sleepX;
    EXPECT_EQ(g_countsAtTicks[1], 0);                             // the result
    EXPECT_EQ(g_countsAtTicks[2], std::max(1, c.firstCount));  // raised to at least 1
    EXPECT_EQ(g_countsAtTicks[3], 2);                             // asked for by the user
    // The check request also sets forceShot.
    EXPECT_TRUE(Agent().forceShot);
  }
}

// A setup that shows no window gets its first tick at once, the others after
// a second: told apart by a 500 ms timer of the thread that runs alongside.
namespace {
// "tick " and "500ms " are appended in the order the two timers fire.
std::string g_order;
// A thread timer with no window: it fires once, then removes itself.
void CALLBACK ReferenceTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_order += "500ms ";
}
// The setup's tick timer has id 1 on the window; killing it records the tick only once.
void RecordingSetupTick(HWND window) {
  KillTimer(window, 1);
  g_order += "tick ";
}
// Checks every 50 ms and ends RunMainWindow's loop only once both entries are recorded, whichever
// came first.
void CALLBACK EndAfterBoth(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_order.find("tick") == std::string::npos || g_order.find("500ms") == std::string::npos) return;
  KillTimer(nullptr, id);
  PostQuitMessage(0);
}
}  // namespace

TEST(MainWindow, FirstTickOfASetup) {
  struct Case { uint32_t firstTickMs; const char* order; } cases[] = {{0, "tick 500ms "}, {1000, "500ms tick "}};
  int round = 0;
  for (const Case& c : cases) {
    g_order.clear();
    MainWindowSetup setup;
    setup.className = "StubInProcessSetup" + std::to_string(round++);
    setup.firstTickMs = c.firstTickMs;
    setup.setupTick = RecordingSetupTick;
    // Timers with no window post WM_TIMER to this thread, so they fire inside the loop
    // RunMainWindow runs.
    SetTimer(nullptr, 0, 500, ReferenceTimer);
    const UINT_PTR ender = SetTimer(nullptr, 0, 50, EndAfterBoth);
    RunMainWindow(setup);
    KillTimer(nullptr, ender);
    EXPECT_EQ(g_order, c.order) << c.firstTickMs;
  }
}

// The notifier: events reach the handler in order, and every event lets the
// waiting window messages through, also without a handler.
namespace {
// Each handler call is recorded as "(kind,a,maximum,position,step)", with ",text" added when text
// is not null.
std::string g_events;
void RecordingHandler(int32_t kind, int32_t a, int32_t maximum, int32_t position, int32_t step, const char* text) {
  g_events += "(" + std::to_string(kind) + "," + std::to_string(a) + "," + std::to_string(maximum) + "," +
              std::to_string(position) + "," + std::to_string(step) + (text ? ",text" : "") + ")";
}
// Counts the WM_APP + 3 messages dispatched to CountingProc.
int g_dispatched = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_APP + 3) ++g_dispatched;
  return DefWindowProcA(window, message, w, l);
}
}  // namespace

TEST(ProgressNotifier, EventsAndMessages) {
  g_events.clear();
  {
    TProgBar bar(RecordingHandler);
    bar.Start(1, 11);
    bar.Step();
    bar.StepBy(2);
    // A step of 0 sends no event.
    bar.StepBy(0);
    bar.Finish();
  }  // the destructor finishes once more
  // Start(1, 11) gives kind 0 with maximum 11, position 1 and step 1. Step() gives kind 1,
  // StepBy(2) gives kind 2 with step 2, and Finish and the destructor each give (0,0,0,0,1).
  EXPECT_EQ(g_events, "(0,0,11,1,1)(1,0,0,0,0)(2,0,0,0,2)(0,0,0,0,1)(0,0,0,0,1)");

  HWND window = test::MessageOnlyWindow("StubProgressTest", CountingProc);
  ASSERT_NE(window, nullptr);
  TProgBar silent(nullptr);
  g_dispatched = 0;
  // Each message is posted before the call, so the count rises only if the call itself pumps the
  // queue.
  PostMessageA(window, WM_APP + 3, 0, 0);
  silent.Step();
  EXPECT_EQ(g_dispatched, 1);
  PostMessageA(window, WM_APP + 3, 0, 0);
  silent.Start(1, 5);
  EXPECT_EQ(g_dispatched, 2);
  PostMessageA(window, WM_APP + 3, 0, 0);
  silent.StepBy(3);
  EXPECT_EQ(g_dispatched, 3);
  DestroyWindow(window);

  // No process-wide notifier exists until EnsureProgressNotifier makes one.
  EXPECT_EQ(ProgressNotifier(), nullptr);
  EnsureProgressNotifier(ProgressCallback);
  TProgBar* first = ProgressNotifier();
  ASSERT_NE(first, nullptr);
  // A second call keeps the existing notifier instead of making a new one.
  EnsureProgressNotifier(ProgressCallback);
  EXPECT_EQ(ProgressNotifier(), first);  // one for the process
}

// The setup the roles hand to the window comes from the program's own package.
TEST(MainWindow, SetupFromThePackage) {
  test::TempDir dir;
  const std::string package = dir.Path("Setup.exe");
  // The first case sets the caption (s0), charset, font and size; the second sets only s1, so
  // every field takes the built-in default.
  struct Case { std::string texts; std::string caption; int32_t charset; std::string font; int32_t size; } cases[] = {
      {"--text s0=\"Acme Setup\" --text Charset=178 --text FontName=Arial --text FontSize=10", "Acme Setup", 178,
       "Arial", 10},
      {"--text s1=Other", "Vireo Installation Suite", 0, "Tahoma", 8},  // the built-in defaults
  };
  for (const Case& c : cases) {
    // Builds a real package with stubpack from stub.exe, with ui_host.exe packed as Engine.exe.
    const std::string line = "\"" + test::BesideTests("stubpack.exe") + "\" build --quiet --stub \"" +
                             test::BesideTests("stub.exe") + "\" --engine \"" + test::BesideTests("ui_host.exe") +
                             "=Engine.exe\" --lang ENGLISH " + c.texts + " --out \"" + package + "\"";
    DWORD code = 99;
    ASSERT_TRUE(test::RunAndWait(line, 60000, &code)) << line;
    ASSERT_EQ(code, 0u) << line;
    // Resets the process-wide language choice so the previous round's choice does not carry over.
    ProcessLanguageChoice() = LanguageChoice();
    const TGFileInfo own(package);
    // The class name and 12 pass straight through; 12 becomes sleepX.
    const MainWindowSetup setup = MainWindowSetupFor(own, "ClassOfTest", 12);
    EXPECT_EQ(setup.className, "ClassOfTest");
    EXPECT_EQ(setup.caption, c.caption);
    EXPECT_EQ(setup.packageCharset, c.charset);
    EXPECT_EQ(setup.msgBoxCharset, c.charset);
    EXPECT_EQ(setup.msgBoxFontName, c.font);
    EXPECT_EQ(setup.msgBoxFontSize, c.size);
    EXPECT_FALSE(setup.isUpdateAgent);
    EXPECT_EQ(setup.sleepX, 12);
  }
}
