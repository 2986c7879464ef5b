// The message box under Wine, driven from outside like a person or another
// program would: a host process shows the box, the test finds the window of
// class "VMsgBox", reads its pane, sizes and places, and answers it with
// posted keys, button clicks, a time-out or the title bar's Close.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/MsgBox.win.h"
#include "window_driver.h"

using namespace stub;

namespace {

// Longest wait, in milliseconds, for the box and its parts to appear.
constexpr DWORD kAppear = 20000;
// Longest wait, in milliseconds, for the host to exit after an answer.
constexpr DWORD kEnd = 20000;

// A box shown by the host: the window, its pane and its buttons, left to right.
struct ShownBox {
  HWND box = nullptr;
  HWND pane = nullptr;
  // Buttons in slot order, from kFirstButtonId upward, which is left to right.
  std::vector<HWND> buttons;
};

// Global because test::WaitUntil takes a predicate on an HWND only; WaitForBox sets it before each
// wait.
int g_expectedButtons = 0;

// True once the pane is visible and every expected button id exists.
bool HasAllParts(HWND box) {
  HWND pane = GetDlgItem(box, kPaneId);
  if (pane == nullptr || !IsWindowVisible(pane)) return false;
  for (int slot = 0; slot < g_expectedButtons; ++slot)
    if (GetDlgItem(box, kFirstButtonId + slot) == nullptr) return false;
  return true;
}

// Finds the host's window of the box class, then waits for all its parts. On a time-out it returns
// what it has, so callers check pane or buttons.size(). With a count of 0, only the pane is waited
// for.
ShownBox WaitForBox(const test::Process& host, int buttonCount) {
  ShownBox shown;
  shown.box = test::WaitForWindow(host.id(), kMsgBoxClassName, kAppear);
  if (shown.box == nullptr) return shown;
  g_expectedButtons = buttonCount;
  if (!test::WaitUntil(kAppear, HasAllParts, shown.box)) return shown;
  Sleep(100);  // the default button's look is set right after the buttons appear
  shown.pane = GetDlgItem(shown.box, kPaneId);
  for (int slot = 0; slot < buttonCount; ++slot) shown.buttons.push_back(GetDlgItem(shown.box, kFirstButtonId + slot));
  return shown;
}

// Builds the host's command line; /call picks the front end (yesno, show, okcancel, warning,
// error). Text and caption are quoted, and the default charset 1 is DEFAULT_CHARSET.
std::string BoxArguments(const std::string& call, int mode, const std::string& text, const std::string& caption,
                         int timeoutMs, int charset = 1, uint32_t style = 0) {
  return "/box /call=" + call + " /mode=" + std::to_string(mode) + " /text=\"" + text + "\" /caption=\"" + caption +
         "\" /timeout=" + std::to_string(timeoutMs) + " /charset=" + std::to_string(charset) +
         " /style=" + std::to_string(style);
}

// The low four style bits hold the button type; BS_DEFPUSHBUTTON is the default button's heavier
// frame.
bool IsDefaultLook(HWND button) { return (GetWindowLongA(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; }
bool IsGone(HWND window) { return !IsWindow(window); }

// lParam gives a repeat count of 1, and for WM_SYSCHAR bit 29 marks Alt as held. Keys are posted
// straight to a button, whatever has the focus.
void PostKey(HWND target, UINT message, WPARAM key) { PostMessageA(target, message, key, message == WM_SYSCHAR ? 1 << 29 : 1); }

}  // namespace

// Keys, clicks, time-out and the title bar, each answering a yes/no question.
TEST(MarkupBox, AnswersFromOutside) {
  enum How { kKeyY, kAltN, kTabReturn, kClickNo, kClickYes, kTimeOut, kTitleClose };
  struct Case {
    How how;
    long want;  // MsgYesNo: 1 for Yes, 0 otherwise
    const char* what;
  } cases[] = {
      {kKeyY, 1, "key Y"},        {kAltN, 0, "Alt+N"},           {kTabReturn, 0, "Tab, Return"},
      {kClickNo, 0, "click No"},  {kClickYes, 1, "click Yes"},   {kTimeOut, 1, "time-out"},
      {kTitleClose, 0, "Close"},
  };
  for (const Case& c : cases) {
    // Only the time-out case gets 1500 ms; 0 means no time-out.
    const int timeout = c.how == kTimeOut ? 1500 : 0;
    test::Process host(test::HostCommand("ui_host.exe", BoxArguments("yesno", 1, "Install now?", "Question", timeout)));
    ASSERT_TRUE(host.started());
    ShownBox shown = WaitForBox(host, 2);
    ASSERT_EQ(shown.buttons.size(), 2u) << c.what;
    EXPECT_EQ(test::TextOf(shown.buttons[0]), "&Yes");
    EXPECT_EQ(test::TextOf(shown.buttons[1]), "&No");
    switch (c.how) {
      // 'Y' picks Yes through the accelerator letter of "&Yes".
      case kKeyY: PostKey(shown.buttons[0], WM_KEYDOWN, 'Y'); break;
      case kAltN: PostKey(shown.buttons[0], WM_SYSCHAR, 'n'); break;
      // Tab moves the focus to No, and Return then answers No, giving 0.
      case kTabReturn:
        PostKey(shown.buttons[0], WM_KEYDOWN, VK_TAB);
        PostKey(shown.buttons[0], WM_KEYDOWN, VK_RETURN);
        break;
      case kClickNo: PostMessageA(shown.buttons[1], BM_CLICK, 0, 0); break;
      case kClickYes: PostMessageA(shown.buttons[0], BM_CLICK, 0, 0); break;
      // No input at all: the time-out answers with the left-most button, Yes, giving 1.
      case kTimeOut: break;
      case kTitleClose: PostMessageA(shown.box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
    // The host's exit code is the box's answer.
    EXPECT_EQ(host.WaitExit(kEnd), c.want) << c.what;
  }
}

// Each button set answers its own codes; a click on the last button of each.
TEST(MarkupBox, ButtonSetsReturnTheirCodes) {
  // The low style bits choose the button set, and the codes follow the Windows IDs: OK 1, Cancel
  // 2, Retry 4, Ignore 5, No 7. For example, 0x03 is Yes/No/Cancel, so clicking Cancel gives 2 and
  // the key N gives 7.
  struct Case { uint32_t style; int count; const char* last; long lastCode; char key; long keyCode; } cases[] = {
      {0x00, 1, "&OK", 1, 'O', 1},
      {0x01, 2, "&Cancel", 2, 'O', 1},
      {0x02, 3, "&Ignore", 5, 'R', 4},
      {0x03, 3, "&Cancel", 2, 'N', 7},
      {0x05, 2, "&Cancel", 2, 'R', 4},
  };
  for (const Case& c : cases) {
    // Each set is answered twice, once by clicking its last button and once by a letter key.
    for (bool click : {true, false}) {
      test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, "Codes", "Codes", 0, 1, c.style)));
      ShownBox shown = WaitForBox(host, c.count);
      ASSERT_EQ(int(shown.buttons.size()), c.count) << c.style;
      EXPECT_EQ(test::TextOf(shown.buttons.back()), c.last);
      if (click) PostMessageA(shown.buttons.back(), BM_CLICK, 0, 0);
      else PostKey(shown.buttons[0], WM_KEYDOWN, WPARAM(c.key));
      EXPECT_EQ(host.WaitExit(kEnd), click ? c.lastCode : c.keyCode) << c.style << (click ? " click" : " key");
    }
  }
}

TEST(MarkupBox, TabMovesTheDefaultLook) {
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("yesno", 1, "Tabs", "Tabs", 0)));
  ShownBox shown = WaitForBox(host, 2);
  ASSERT_EQ(shown.buttons.size(), 2u);
  EXPECT_TRUE(IsDefaultLook(shown.buttons[0]));
  EXPECT_FALSE(IsDefaultLook(shown.buttons[1]));
  // One Tab moves the default look from Yes to No.
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_TAB);
  EXPECT_TRUE(test::WaitUntil(5000, IsDefaultLook, shown.buttons[1]));
  EXPECT_FALSE(IsDefaultLook(shown.buttons[0]));
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_TAB);  // wraps round to Yes
  EXPECT_TRUE(test::WaitUntil(5000, IsDefaultLook, shown.buttons[0]));
  EXPECT_FALSE(IsDefaultLook(shown.buttons[1]));
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_LEFT);  // and back to No from the left end
  EXPECT_TRUE(test::WaitUntil(5000, IsDefaultLook, shown.buttons[1]));
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_ESCAPE);  // does nothing
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_F3);      // shares its code with a letter, chooses nothing
  // Nothing answers within 700 ms, so the box is still up.
  EXPECT_FALSE(test::WaitUntil(700, IsGone, shown.box));
  // Return answers the button with the default look, No, which yesno reports as 0.
  PostKey(shown.buttons[0], WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(host.WaitExit(kEnd), 0);
}

TEST(MarkupBox, DefaultButtonFromStyle) {
  // Bits 8-11 choose the initially focused button; Return answers it.
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, "Default", "Default", 0, 1, 0x103)));
  ShownBox shown = WaitForBox(host, 3);
  ASSERT_EQ(shown.buttons.size(), 3u);
  EXPECT_TRUE(IsDefaultLook(shown.buttons[1]));
  PostKey(shown.buttons[1], WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(host.WaitExit(kEnd), 7);
}

TEST(MarkupBox, TimeOutAnswersTheLeftMostButton) {
  // Whatever button has the focus, a time-out answers with the left-most one.
  struct Case { uint32_t style; int count; int focused; long want; } cases[] = {
      {0x104, 2, 1, 6},  // Yes, No with No focused: Yes
      {0x105, 2, 1, 4},  // Retry, Cancel with Cancel focused: Retry
      {0x202, 3, 2, 3},  // Abort, Retry, Ignore with Ignore focused: Abort
      {0x006, 0, -1, 0},  // no buttons: nothing to answer with
  };
  for (const Case& c : cases) {
    test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, "Waiting", "Waiting", 1500, 1, c.style)));
    ShownBox shown = WaitForBox(host, c.count);
    ASSERT_NE(shown.box, nullptr) << c.style;
    // A focused value of -1, for the set with no buttons, skips the look check.
    if (c.focused >= 0) EXPECT_TRUE(IsDefaultLook(shown.buttons[size_t(c.focused)])) << c.style;
    EXPECT_EQ(host.WaitExit(kEnd), c.want) << c.style;
  }
}

TEST(MarkupBox, LayoutOfAOneWordBox) {
  // 0x44 is Yes/No (low bits 4) plus the 0x40 bit; a one-word text keeps the box at its minimum
  // width.
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, "Done", "Setup", 0, 1, 0x44)));
  ShownBox shown = WaitForBox(host, 2);
  ASSERT_EQ(shown.buttons.size(), 2u);
  EXPECT_EQ(test::OuterSize(shown.box).cx, kMinBoxWidth);
  EXPECT_EQ(test::TextOf(shown.box), "Setup");
  EXPECT_EQ(test::TextOf(shown.pane), "Done");

  const SIZE client = test::ClientSize(shown.box);
  const RECT pane = test::ChildRect(shown.pane);
  // Only the width is used; the height is left 0.
  const TextSize paneSize{pane.right - pane.left, 0};
  // Centred right of the stripe, the margins above and the button band below.
  EXPECT_EQ(pane.left, kStripeWidth + (client.cx - kStripeWidth - paneSize.width) / 2);
  EXPECT_EQ(pane.bottom, client.cy - 39);
  // The outer height holds the text's height, 36, two vertical margins of 45
  // (a one-line text is lower than 39) and the frame; the pane starts half
  // the spare height down.
  const int32_t textHeight = test::OuterSize(shown.box).cy - 36 - 2 * 45 - 2 * GetSystemMetrics(SM_CYFRAME) -
                             GetSystemMetrics(SM_CYCAPTION);
  EXPECT_GT(textHeight, 8);
  EXPECT_LT(textHeight, 39);
  EXPECT_EQ(pane.top, (client.cy - 36 - textHeight) / 2);
  for (int slot = 0; slot < 2; ++slot) {
    const RECT r = test::ChildRect(shown.buttons[size_t(slot)]);
    // Buttons are 70 wide and touch each other, with the right one's left edge 80 from the
    // client's right edge. For a client width of 400, No starts at 320 and Yes at 250.
    EXPECT_EQ(r.left, client.cx - 80 - 70 * (1 - slot)) << slot;
    // A height of 23 starting at cy - 29 leaves 6 pixels below the buttons.
    EXPECT_EQ(r.top, client.cy - 29) << slot;
    EXPECT_EQ(r.right - r.left, 70);
    EXPECT_EQ(r.bottom - r.top, 23);
  }
  // Centred on the screen's work area.
  RECT area, box;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(shown.box, &box);
  // Within 1 pixel, to allow for halving an odd size.
  EXPECT_NEAR((box.left + box.right) / 2, (area.left + area.right) / 2, 1);
  EXPECT_NEAR((box.top + box.bottom) / 2, (area.top + area.bottom) / 2, 1);
  PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
  // In the "show" call, Yes answers 6.
  EXPECT_EQ(host.WaitExit(kEnd), 6);
}

TEST(MarkupBox, LongLinesStayWithin600Pixels) {
  std::string words;
  // 40 repetitions of "wordy text " make a line far wider than the limit, so it must wrap.
  for (int i = 0; i < 40; ++i) words += "wordy text ";
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, words + "<P>end", "Long", 0)));
  ShownBox shown = WaitForBox(host, 1);
  ASSERT_EQ(shown.buttons.size(), 1u);
  const RECT pane = test::ChildRect(shown.pane);
  EXPECT_EQ(pane.right - pane.left, 610);  // 600 plus the pane's 10
  // Every line is shown: the pane asks for no more height than it has.
  EXPECT_GE(pane.bottom - pane.top, 3 * 13);
  PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
  // Style 0 is OK alone, so the click answers 1.
  EXPECT_EQ(host.WaitExit(kEnd), 1);
}

TEST(MarkupBox, MarkupReachesThePane) {
  // Bold runs are [start, end) offsets in the shown text. Unmatched tags vanish without making
  // anything bold. In the last case "Insert " is 7 characters, so "DISK #2" runs 7 to 14 and "OK"
  // runs 26 to 28 after "\r\nand press ".
  struct Case { std::string text; std::string shown; std::vector<std::pair<int, int>> bold; } cases[] = {
      {"a<b>b</b>c", "abc", {{1, 2}}},
      {"x</b>y<b>z", "xyz", {}},
      {"one<p>two\\\\nthree", "one\r\ntwo\r\nthree", {}},
      {"Insert <B>DISK #2</B><P>and press <b>OK</b>", "Insert DISK #2\r\nand press OK", {{7, 14}, {26, 28}}},
  };
  for (const Case& c : cases) {
    test::Process host(test::HostCommand("ui_host.exe", BoxArguments("show", 1, c.text, "Markup", 0)));
    ShownBox shown = WaitForBox(host, 1);
    ASSERT_NE(shown.pane, nullptr) << c.text;
    EXPECT_EQ(test::ClassOf(shown.pane), "RICHEDIT");
    EXPECT_EQ(test::TextOf(shown.pane), c.shown) << c.text;
    EXPECT_EQ(test::BoldRunsOf(shown.pane), c.bold) << c.text;
    PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
    EXPECT_EQ(host.WaitExit(kEnd), 1);
  }
}

TEST(MarkupBox, ModeZeroPutsTheCaptionInFrontAsHeading) {
  // "Attention" becomes the upper-case heading "ATTENTION", while "Notice" is kept as given.
  struct Case { std::string caption, heading; } cases[] = {{"Attention", "ATTENTION"}, {"Notice", "Notice"}};
  for (const Case& c : cases) {
    test::Process host(test::HostCommand("ui_host.exe", BoxArguments("warning", 0, "Disk <b>full</b>", c.caption, 0)));
    ShownBox shown = WaitForBox(host, 1);
    ASSERT_NE(shown.pane, nullptr);
    EXPECT_EQ(test::TextOf(shown.box), c.caption);  // the title keeps its case
    const std::string want = c.heading + "\r\n\r\nDisk full\r\n";
    EXPECT_EQ(test::TextOf(shown.pane), want);
    const int h = int(c.heading.size());
    // The heading is followed by two line breaks (4 characters) and "Disk " (5), so "full" runs
    // from h + 9 to h + 13; for ATTENTION that is 18 to 22.
    EXPECT_EQ(test::BoldRunsOf(shown.pane), (std::vector<std::pair<int, int>>{{0, h}, {h + 9, h + 13}}));
    if (c.caption == "Attention") test::KeepScreenshot("msgbox-mode0-warning");
    // The warning call answers 0 for its single button.
    PostKey(shown.buttons[0], WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(host.WaitExit(kEnd), 0);
  }
}

TEST(MarkupBox, ModeOneScreenshot) {
  const std::string text =
      "Limited Free Space on your Temp Drive! (C:)<P><P>Estimated space required on your Temp drive is: "
      "<T>  <B>12.50 MB</B><P>Free space available on your Temp drive is: <T>  <B>3.200 MB</B><P><P>Continue with "
      "Setup?";
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("yesno", 1, text, "Confirm", 0)));
  ShownBox shown = WaitForBox(host, 2);
  ASSERT_EQ(shown.buttons.size(), 2u);
  test::KeepScreenshot("msgbox-mode1-question");
  // 'N' answers No, giving 0.
  PostKey(shown.buttons[0], WM_KEYDOWN, 'N');
  EXPECT_EQ(host.WaitExit(kEnd), 0);
}

TEST(MarkupBox, ModeTwoCannotBeClosedFromTheTitleBar) {
  test::Process host(test::HostCommand(
      "ui_host.exe", BoxArguments("okcancel", 2, "Please insert <B>DISK #2</B> and press OK to continue", "Attention", 0)));
  ShownBox shown = WaitForBox(host, 2);
  ASSERT_EQ(shown.buttons.size(), 2u);
  test::KeepScreenshot("msgbox-mode2-disk-prompt");
  // In mode 2 the title bar's Close is ignored.
  PostMessageA(shown.box, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(test::WaitUntil(1500, IsGone, shown.box));  // still there
  PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
  // In okcancel, OK answers 1.
  EXPECT_EQ(host.WaitExit(kEnd), 1);
}

TEST(MarkupBox, HebrewReadsRightToLeft) {
  // "Shalom" in the Hebrew code page, then Latin text.
  const std::string text = "\xF9\xEC\xE5\xED<P>Setup <b>complete</b>";
  // 177 is HEBREW_CHARSET.
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("error", 1, text, "Error", 0, 177)));
  ShownBox shown = WaitForBox(host, 1);
  ASSERT_NE(shown.pane, nullptr);
  EXPECT_TRUE(GetWindowLongA(shown.pane, GWL_STYLE) & ES_RIGHT);
  EXPECT_TRUE(GetWindowLongA(shown.pane, GWL_EXSTYLE) & WS_EX_RTLREADING);
  test::KeepScreenshot("msgbox-hebrew-right-to-left");
  PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
  EXPECT_EQ(host.WaitExit(kEnd), 0);
}

TEST(MarkupBox, LatinTextReadsLeftToRight) {
  // With charset 0 the pane keeps left-to-right reading.
  test::Process host(test::HostCommand("ui_host.exe", BoxArguments("error", 1, "Plain", "Error", 0, 0)));
  ShownBox shown = WaitForBox(host, 1);
  ASSERT_NE(shown.pane, nullptr);
  EXPECT_FALSE(GetWindowLongA(shown.pane, GWL_STYLE) & ES_RIGHT);
  EXPECT_FALSE(GetWindowLongA(shown.pane, GWL_EXSTYLE) & WS_EX_RTLREADING);
  PostMessageA(shown.buttons[0], BM_CLICK, 0, 0);
  EXPECT_EQ(host.WaitExit(kEnd), 0);
}

TEST(MarkupBox, WithoutRichEditTheTextStillShows) {
  test::Process host(test::HostCommand(
      "ui_host.exe", BoxArguments("yesno", 0, "Bad CRC!<P>This indicates that your setup file might be corrupted...",
                                  "Error", 0) + " /norichedit"));
  ShownBox shown = WaitForBox(host, 2);
  ASSERT_NE(shown.pane, nullptr);
  EXPECT_EQ(test::ClassOf(shown.pane), "Edit");
  EXPECT_EQ(test::TextOf(shown.pane),
            "ERROR\r\n\r\nBad CRC!\r\nThis indicates that your setup file might be corrupted...\r\n");
  // The pane is still wider than 300 pixels, wide enough for the text.
  EXPECT_GT(test::ChildRect(shown.pane).right - test::ChildRect(shown.pane).left, 300);
  test::KeepScreenshot("msgbox-without-rich-edit");
  PostKey(shown.buttons[0], WM_KEYDOWN, 'Y');
  EXPECT_EQ(host.WaitExit(kEnd), 1);
}

// In the caller's own process: the active window is disabled while the box
// is up and enabled and active again afterwards; a quit message that arrives
// meanwhile waits until the box is gone.
namespace {
HWND g_owner = nullptr;
bool g_ownerDisabledDuringBox = false;
HWND g_boxOwner = nullptr;

// Runs inside the box's own message loop. It returns until the box exists, then records the
// owner's state and posts a quit with code 7 before clicking the first button.
void CALLBACK InspectAndAnswer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA(kMsgBoxClassName, nullptr);
  if (box == nullptr) return;
  KillTimer(nullptr, id);
  g_ownerDisabledDuringBox = !IsWindowEnabled(g_owner);
  g_boxOwner = GetWindow(box, GW_OWNER);
  PostQuitMessage(7);
  PostMessageA(GetDlgItem(box, kFirstButtonId), BM_CLICK, 0, 0);
}
}  // namespace

TEST(MarkupBox, OwnerIsDisabledMeanwhileAndQuitWaits) {
  g_owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(g_owner, nullptr);
  SetActiveWindow(g_owner);
  ASSERT_EQ(GetActiveWindow(), g_owner);
  SetTimer(nullptr, 0, 200, InspectAndAnswer);
  // 0x24 is Yes/No (low bits 4) plus the 0x20 bit; the first button, Yes, answers 6.
  EXPECT_EQ(ShowMarkupBox(GetActiveWindow(), "Owned", "Owned", 0, 0x24, PackedText(kDefaultButtonList)), 6);
  EXPECT_TRUE(g_ownerDisabledDuringBox);
  EXPECT_EQ(g_boxOwner, g_owner);
  EXPECT_TRUE(IsWindowEnabled(g_owner));
  EXPECT_EQ(GetActiveWindow(), g_owner);
  MSG msg;
  // The quit posted while the box was up is waiting now, with its code 7.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(g_owner);
}

// The front end's modes in the caller's process: the owner, the title bar's
// Close item and the heading.
namespace {
struct ModeSeen {
  HWND owner = nullptr;
  bool closeGreyed = false;
  bool activeDisabled = false;
  std::string pane;
};
ModeSeen g_modeSeen;
HWND g_active = nullptr;

// Waits for the first button as well as the box, so the click has a target.
void CALLBACK InspectModeAndAnswer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindowA(kMsgBoxClassName, nullptr);
  if (box == nullptr || GetDlgItem(box, kFirstButtonId) == nullptr) return;
  KillTimer(nullptr, id);
  g_modeSeen.owner = GetWindow(box, GW_OWNER);
  // The Close item of the box's system menu must be greyed in mode 2 only.
  g_modeSeen.closeGreyed = (GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  g_modeSeen.activeDisabled = !IsWindowEnabled(g_active);
  g_modeSeen.pane = test::TextOf(GetDlgItem(box, kPaneId));
  PostMessageA(GetDlgItem(box, kFirstButtonId), BM_CLICK, 0, 0);
}
}  // namespace

TEST(MarkupBox, ModesChooseOwnerCloseItemAndHeading) {
  g_active = CreateWindowExA(0, "STATIC", "active", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW, 20, 20, 200, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(g_active, nullptr);
  ASSERT_NE(other, nullptr);
  // Modes 0 to 2 let the active window own the box. A window handle passed as the mode owns the
  // box itself, yet the active window is still disabled.
  struct Case { uintptr_t mode; HWND owner; bool greyed; std::string pane; } cases[] = {
      {0, g_active, false, "ATTENTION\r\n\r\nBody\r\n"},
      {1, g_active, false, "Body"},
      {2, g_active, true, "Body"},
      {reinterpret_cast<uintptr_t>(other), other, false, "Body"},  // a window handle owns the box itself
  };
  for (const Case& c : cases) {
    SetActiveWindow(g_active);
    ASSERT_EQ(GetActiveWindow(), g_active);
    g_modeSeen = ModeSeen();
    SetTimer(nullptr, 0, 100, InspectModeAndAnswer);
    // 0x31 is OK/Cancel (low bits 1) plus 0x30; clicking the first button, OK, answers 1.
    EXPECT_EQ(MsgBoxEx(c.mode, "Body", "Attention", PackedText(kDefaultButtonList), 1, 0x31, 0), 1) << c.mode;
    EXPECT_EQ(g_modeSeen.owner, c.owner) << c.mode;
    EXPECT_EQ(g_modeSeen.closeGreyed, c.greyed) << c.mode;
    EXPECT_TRUE(g_modeSeen.activeDisabled) << c.mode;  // the active window waits for the box in every mode
    EXPECT_EQ(g_modeSeen.pane, c.pane) << c.mode;
    // After every mode the active window is enabled again.
    EXPECT_TRUE(IsWindowEnabled(g_active)) << c.mode;
  }
  DestroyWindow(other);
  DestroyWindow(g_active);
}
