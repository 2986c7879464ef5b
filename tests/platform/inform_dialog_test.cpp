// The inform dialog under Wine. Each dialog runs on a thread of its own, as
// the agent's thread would run it, while the test finds its window, reads
// sizes, places and fonts, presses the button or closes the window. Opening
// an address is seen through record_open.exe, which the test registers as
// the program for http and https addresses (restored afterwards), so no
// browser is needed.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "env/Trace.win.h"
#include "platform_support.h"
#include "ui/MsgBox.win.h"
#include "ui/Screen.win.h"
#include "update/InformDialog.win.h"
#include "window_driver.h"

using namespace stub;

namespace {

constexpr DWORD kAppear = 20000;
constexpr DWORD kOpenWait = 10000;

// Points the shell's http and https "open" commands at record_open.exe,
// writing to `log`, and puts the previous commands back at the end.
class RecordedBrowser {
 public:
  explicit RecordedBrowser(const std::string& log) {
    const std::string command = "\"" + test::BesideTests("record_open.exe") + "\" \"" + log + "\" \"%1\"";
    for (const char* scheme : kSchemes) {
      const std::string key = std::string(scheme) + "\\shell\\open\\command";
      previous_.push_back(Read(key));
      Write(key, command);
    }
  }
  ~RecordedBrowser() {
    for (size_t i = 0; i < previous_.size(); ++i)
      Write(std::string(kSchemes[i]) + "\\shell\\open\\command", previous_[i]);
  }
  RecordedBrowser(const RecordedBrowser&) = delete;
  RecordedBrowser& operator=(const RecordedBrowser&) = delete;

 private:
  static constexpr const char* kSchemes[] = {"http", "https"};
  static std::string Read(const std::string& key) {
    char value[1024] = {0};
    LONG size = sizeof value;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) == ERROR_SUCCESS ? value : "";
  }
  static void Write(const std::string& key, const std::string& value) {
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), DWORD(value.size())),
              ERROR_SUCCESS);
  }
  std::vector<std::string> previous_;
};

struct DialogArgs {
  std::string title = "New Version";
  std::string button = "Download";
  std::string message = "Version 2 is out.\r\nIt is faster.";
  std::string address;
  int32_t width = 360, height = 360;
  std::string font = "Tahoma";
  int32_t size = 8;
  int32_t charset = 1;
};

// One ShowInformDialog on its own thread; what it returned and whether a quit
// message waited in the thread's queue afterwards.
class DialogRun {
 public:
  explicit DialogRun(const DialogArgs& args)
      : warm_(WarmUp()), thread_([this, args] {
          threadId_ = GetCurrentThreadId();
          result_ = ShowInformDialog(nullptr, args.title, args.button, args.message, args.address, args.width,
                                     args.height, args.font, args.size, args.charset);
          MSG msg;
          if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitCode_ = int(msg.wParam);
          done_ = true;
        }) {}
  ~DialogRun() {
    if (HWND window = FindDialog(0)) PostMessageA(window, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND FindDialog(DWORD timeoutMs) const {
    return test::WaitForWindow(GetCurrentProcessId(), kInformDialogClassName, timeoutMs);
  }
  bool WaitDone(DWORD timeoutMs) const {
    for (DWORD waited = 0; !done_ && waited < timeoutMs; waited += 20) Sleep(20);
    return done_;
  }
  DWORD threadId() const { return threadId_; }
  bool result() const { return result_; }
  int quitCode() const { return quitCode_; }  // -1: no quit message was handed on

 private:
  // The test's thread brings up the display driver and the rich-edit library
  // before the dialog's thread needs them: under Wine, the two threads
  // loading them at once can deadlock on the loader lock (the agent shows the
  // dialog on its only thread).
  static bool WarmUp() {
    GetDesktopWindow();
    GetSystemMetrics(SM_CXSCREEN);
    return LoadLibraryA(RichEditLibraryName().c_str()) != nullptr;
  }
  bool warm_;
  std::atomic<bool> done_{false};
  std::atomic<DWORD> threadId_{0};
  bool result_ = false;
  int quitCode_ = -1;
  std::thread thread_;
};

bool HasPane(HWND dialog) { return GetDlgItem(dialog, kInformPaneId) != nullptr; }
bool IsGone(HWND window) { return !IsWindow(window); }

// The dialog's window once its pane is there (the button comes right after).
HWND ShownDialog(const DialogRun& run) {
  HWND dialog = run.FindDialog(kAppear);
  if (dialog == nullptr || !test::WaitUntil(kAppear, HasPane, dialog)) return nullptr;
  Sleep(100);
  return dialog;
}

std::string g_log;
bool LogHasLine(HWND) { return !test::ReadWhole(g_log).empty(); }
// What record_open.exe wrote to `log` within `timeoutMs`.
std::string OpenedWithin(const std::string& log, DWORD timeoutMs) {
  g_log = log;
  test::WaitUntil(timeoutMs, LogHasLine, nullptr);
  return test::ReadWhole(log);
}

RECT WorkArea() {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

LOGFONTA FontOf(HWND window) {
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

CHARFORMATA PaneCharFormat(HWND pane) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  SendMessageA(pane, EM_SETSEL, 0, 1);
  SendMessageA(pane, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return format;
}

void ExpectLayout(HWND dialog, bool withButton) {
  const SIZE client = test::ClientSize(dialog);
  const InformLayout want = LayoutInformDialog(client.cx, client.cy, withButton);
  const RECT pane = test::ChildRect(GetDlgItem(dialog, kInformPaneId));
  EXPECT_EQ(pane.left, 3);
  EXPECT_EQ(pane.top, 0);
  EXPECT_EQ(pane.right, client.cx);
  EXPECT_EQ(pane.bottom, withButton ? client.cy - kInformBandHeight : client.cy);
  HWND button = GetDlgItem(dialog, kInformButtonId);
  ASSERT_EQ(button != nullptr, withButton);
  if (!withButton) return;
  const RECT r = test::ChildRect(button);
  EXPECT_EQ(r.left, want.button.left);
  EXPECT_EQ(r.right - r.left, kInformButtonWidth);
  EXPECT_EQ(r.bottom - r.top, kInformButtonHeight);
  // Centred in the band: 10 pixels above the button, 8 below it.
  EXPECT_EQ(r.top, client.cy - 33);
  EXPECT_NEAR((r.left + r.right) / 2.0, client.cx / 2.0, 1);
}

}  // namespace

TEST(InformDialog, MessageAndAddressPressingTheButtonOpensItAndCloses) {
  test::TempDir dir;
  const std::string log = dir.Path("opened.txt");
  RecordedBrowser browser(log);
  DialogArgs args;
  args.address = "  http://127.0.0.1:9/release?v=2 \r\n";
  DialogRun run(args);
  HWND dialog = ShownDialog(run);
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(test::TextOf(dialog), "New Version");
  const SIZE outer = test::OuterSize(dialog);
  EXPECT_EQ(outer.cx, 360);
  EXPECT_EQ(outer.cy, 360);
  RECT box;
  GetWindowRect(dialog, &box);
  const RECT area = WorkArea();
  EXPECT_EQ(box.left, area.left + (area.right - area.left - 360) / 2);
  EXPECT_EQ(box.top, area.top + (area.bottom - area.top - 360) / 2);
  const LONG style = GetWindowLongA(dialog, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);

  HWND pane = GetDlgItem(dialog, kInformPaneId);
  EXPECT_EQ(test::ClassOf(pane), "RICHEDIT");
  EXPECT_EQ(test::TextOf(pane), "Version 2 is out.\r\nIt is faster.");
  EXPECT_TRUE(GetWindowLongA(pane, GWL_STYLE) & ES_READONLY);
  HWND button = GetDlgItem(dialog, kInformButtonId);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(test::TextOf(button), "Download");
  EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  ExpectLayout(dialog, true);
  test::KeepScreenshot("inform-dialog");

  PostMessageA(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(test::WaitUntil(kAppear, IsGone, dialog));
  EXPECT_TRUE(run.WaitDone(kAppear));
  EXPECT_TRUE(run.result());
  // The address reaches the browser trimmed, once.
  EXPECT_EQ(OpenedWithin(log, kOpenWait), "http://127.0.0.1:9/release?v=2\r\n");
}

TEST(InformDialog, MessageWithoutAddressHasNoBand) {
  for (const char* address : {"", "   \t "}) {
    DialogArgs args;
    args.address = address;
    DialogRun run(args);
    HWND dialog = ShownDialog(run);
    ASSERT_NE(dialog, nullptr);
    ExpectLayout(dialog, false);
    if (*address == 0) test::KeepScreenshot("inform-dialog-no-address");
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // the caption's close button
    EXPECT_TRUE(run.WaitDone(kAppear));
    EXPECT_TRUE(run.result());
  }
}

TEST(InformDialog, ResizingKeepsTheLayoutAndTheMinimum) {
  DialogArgs args;
  args.address = "https://127.0.0.1/";
  DialogRun run(args);
  HWND dialog = ShownDialog(run);
  ASSERT_NE(dialog, nullptr);
  struct Case { int width, height, wantWidth, wantHeight; } cases[] = {
      {640, 480, 640, 480}, {301, 257, 301, 257}, {90, 60, kInformMinWidth, kInformMinHeight}, {500, 100, 500, 150},
  };
  for (const Case& c : cases) {
    SetWindowPos(dialog, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    const SIZE outer = test::OuterSize(dialog);
    EXPECT_EQ(outer.cx, c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(outer.cy, c.wantHeight) << c.width << "x" << c.height;
    ExpectLayout(dialog, true);
  }
}

TEST(InformDialog, SizeFittedBetweenTheMinimumAndTheWorkArea) {
  const RECT area = WorkArea();
  struct Case { int32_t width, height; LONG wantWidth, wantHeight; } cases[] = {
      {0, 0, kInformMinWidth, kInformMinHeight},
      {-40, 90, kInformMinWidth, kInformMinHeight},
      {100000, 100000, area.right - area.left, area.bottom - area.top},
  };
  for (const Case& c : cases) {
    DialogArgs args;
    args.width = c.width;
    args.height = c.height;
    args.address = "http://127.0.0.1/";
    DialogRun run(args);
    HWND dialog = ShownDialog(run);
    ASSERT_NE(dialog, nullptr);
    RECT box;
    GetWindowRect(dialog, &box);
    EXPECT_EQ(box.right - box.left, c.wantWidth) << c.width;
    EXPECT_EQ(box.bottom - box.top, c.wantHeight) << c.height;
    // Wholly on the screen.
    EXPECT_GE(box.left, area.left);
    EXPECT_GE(box.top, area.top);
    EXPECT_LE(box.right, area.right);
    EXPECT_LE(box.bottom, area.bottom);
  }
}

TEST(InformDialog, FontsFollowTheirRules) {
  struct Case { const char* font; int32_t size; int32_t charset; const char* paneFace; } cases[] = {
      {"Tahoma", 8, 0, "Verdana"},
      {"", 10, 1, "Verdana"},
      {"Arial", 12, 0, "Arial"},
      {"Courier New", 9, 0, "Courier New"},
  };
  for (const Case& c : cases) {
    DialogArgs args;
    args.font = c.font;
    args.size = c.size;
    args.charset = c.charset;
    args.address = "http://127.0.0.1/";
    DialogRun run(args);
    HWND dialog = ShownDialog(run);
    ASSERT_NE(dialog, nullptr) << c.font;
    // The button: the given font at the given size, swiss family.
    const LOGFONTA button = FontOf(GetDlgItem(dialog, kInformButtonId));
    EXPECT_STREQ(button.lfFaceName, c.font);
    EXPECT_EQ(button.lfHeight, -PointsToPixels(c.size)) << c.font;
    EXPECT_EQ(button.lfCharSet, BYTE(c.charset)) << c.font;
    EXPECT_EQ(button.lfPitchAndFamily & 0xF0, FF_SWISS) << c.font;
    // The pane: Verdana for Tahoma or no name, else the given font; 15 pixels
    // high whatever the size asked for.
    const CHARFORMATA pane = PaneCharFormat(GetDlgItem(dialog, kInformPaneId));
    EXPECT_STREQ(pane.szFaceName, c.paneFace) << c.font;
    // Rich edit keeps the font's height in twips (its sign tells cell from
    // character height, and differs between versions).
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(std::abs(pane.yHeight), MulDiv(kInformPaneFontHeight, 1440, GetDeviceCaps(screen, LOGPIXELSY)))
        << c.font;
    ReleaseDC(nullptr, screen);
  }
}

TEST(InformDialog, TwoDialogsOneAfterTheOther) {
  // The second dialog waits for its own window although the first one's
  // state and window class came before it.
  for (const char* message : {"First release", "Second release"}) {
    DialogArgs args;
    args.message = message;
    DialogRun run(args);
    HWND dialog = ShownDialog(run);
    ASSERT_NE(dialog, nullptr) << message;
    EXPECT_EQ(test::TextOf(GetDlgItem(dialog, kInformPaneId)), message);
    EXPECT_FALSE(run.WaitDone(700)) << message;  // still waiting for the user
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.WaitDone(kAppear)) << message;
    EXPECT_TRUE(run.result()) << message;
  }
}

TEST(InformDialog, QuitMessageClosesTheDialogAndIsHandedOn) {
  DialogArgs args;
  DialogRun run(args);
  HWND dialog = ShownDialog(run);
  ASSERT_NE(dialog, nullptr);
  PostThreadMessageA(run.threadId(), WM_QUIT, 7, 0);
  ASSERT_TRUE(run.WaitDone(kAppear));
  EXPECT_TRUE(IsGone(dialog));
  EXPECT_TRUE(run.result());
  EXPECT_EQ(run.quitCode(), 7);  // the caller's loop still sees it
}

TEST(InformDialog, EmptyMessageOpensOnlyWebAddressesWithoutADialog) {
  SetTraceEnabled(true);
  const std::string bareLog = test::BesideTests("record_open.exe") + ".log";
  struct Case { std::string address; bool opened; std::string recorded; } cases[] = {
      {"http://127.0.0.1:9/a", true, "http://127.0.0.1:9/a\r\n"},
      {" https://127.0.0.1:9/b\t", true, "https://127.0.0.1:9/b\r\n"},
      {"", false, ""},
      {test::BesideTests("record_open.exe"), false, ""},
      {"file:///" + test::BesideTests("record_open.exe"), false, ""},
      {"\\\\127.0.0.1\\share\\setup.exe", false, ""},
      {"http://127.0.0.1:9/c\r\nsecond", false, ""},
      {"http://127.0.0.1:9/\" --disable-security", false, ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string log = dir.Path("opened.txt");
    DeleteFileA(bareLog.c_str());
    {
      RecordedBrowser browser(log);
      DialogArgs args;
      args.message = "";
      args.address = c.address;
      DialogRun run(args);
      ASSERT_TRUE(run.WaitDone(kAppear)) << c.address;
      EXPECT_EQ(run.result(), c.opened) << c.address;
      EXPECT_EQ(run.FindDialog(0), nullptr);
      EXPECT_EQ(OpenedWithin(log, c.opened ? kOpenWait : 1500), c.recorded) << c.address;
    }
    EXPECT_FALSE(test::Exists(bareLog)) << c.address;  // no program was started
    if (!c.address.empty() && !c.opened) {
      // The refusal is written to the trace, on one line.
      std::string oneLine = c.address;
      for (char& ch : oneLine)
        if (static_cast<unsigned char>(ch) < 32) ch = '?';
      EXPECT_NE(test::ReadWhole(TraceFileName()).find("not a web address, not opened: " + oneLine),
                std::string::npos)
          << c.address;
    }
  }
}

TEST(InformDialog, AnAddressThatIsNoWebAddressGetsNoButton) {
  SetTraceEnabled(true);
  const std::string bareLog = test::BesideTests("record_open.exe") + ".log";
  DeleteFileA(bareLog.c_str());
  DialogArgs args;
  args.address = test::BesideTests("record_open.exe");
  DialogRun run(args);
  HWND dialog = ShownDialog(run);
  ASSERT_NE(dialog, nullptr);
  ExpectLayout(dialog, false);
  EXPECT_NE(test::ReadWhole(TraceFileName()).find("not a web address, no button for it: " + args.address),
            std::string::npos);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.WaitDone(kAppear));
  EXPECT_FALSE(test::Exists(bareLog));
}

TEST(InformDialog, WithoutRichEditTheBandAndButtonStay) {
  // Last in this file: the library name stays changed for the process.
  SetRichEditLibraryName("no_rich_edit_here.dll");
  DialogArgs args;
  args.address = "http://127.0.0.1/";
  DialogRun run(args);
  HWND dialog = run.FindDialog(kAppear);
  ASSERT_NE(dialog, nullptr);
  Sleep(300);
  EXPECT_EQ(GetDlgItem(dialog, kInformPaneId), nullptr);
  EXPECT_NE(GetDlgItem(dialog, kInformButtonId), nullptr);
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(run.WaitDone(kAppear));
  EXPECT_TRUE(run.result());
}
