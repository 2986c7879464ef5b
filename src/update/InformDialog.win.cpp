/*
 * Builds and runs the inform dialog on Windows. ShowInformDialog keeps a Dialog record on its own
 * stack and passes its address to CreateWindowExA; DialogProc stores that address as the window's
 * user data on WM_NCCREATE, and every later message reaches the record through DialogOf. Once the
 * window exists, the pane and the optional button are created in its client layout. A local
 * message loop then runs until WM_DESTROY marks the record closed, a quit message arrives or the
 * queue fails. The window class is registered before each dialog and unregistered after it.
 */
#include <windows.h>
#include <richedit.h>

#include "env/Trace.win.h"
#include "ui/MsgBox.win.h"
#include "ui/Screen.win.h"
#include "update/InformDialog.win.h"
#include "util/CodeSize.h"
#include "util/Handles.win.h"
#include "util/PackedText.h"
#include "util/SystemInfo.win.h"

namespace stub {

namespace {

using Font = GdiObject<HFONT>;

// Everything one dialog needs; lives on ShowInformDialog's stack and is
// reached from the window procedure through the window's user data.
struct Dialog {
  std::string address;  // a web address, or empty: no button and no band
  HWND window = nullptr;
  HWND pane = nullptr;
  HWND button = nullptr;
  // Set only by WM_DESTROY; the local loop checks it before each message.
  bool closed = false;
};

Dialog* DialogOf(HWND window) { return reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// The button and the band exist only when a web address passed the checks, so layout and painting
// key off the address.
bool HasBand(const Dialog& dialog) { return !dialog.address.empty(); }

// A traced text keeps to one line whatever the address holds.
std::string OneLine(std::string text) {
  // Control characters, CR and LF included, become '?'; bytes from 128 up pass unchanged.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return text;
}

InformLayout LayoutOf(const Dialog& dialog) {
  RECT client;
  GetClientRect(dialog.window, &client);
  return LayoutInformDialog(client.right, client.bottom, HasBand(dialog));
}

void Place(HWND child, const Rect32& r) {
  if (child == nullptr) return;
  MoveWindow(child, r.left, r.top, r.width, r.height, TRUE);
  ShowWindow(child, SW_SHOW);
}

void Paint(const Dialog& dialog, HDC dc) {
  RECT client;
  GetClientRect(dialog.window, &client);
  // The whole client area gets the window colour first, then the band: a one-pixel dark line at
  // its top with button face below it. With a bottom of 300, the line is row 257.
  FillWith(dc, 0, 0, client.right, client.bottom, GetSysColor(COLOR_WINDOW));
  if (!HasBand(dialog)) return;
  const int line = client.bottom - kInformBandHeight;
  FillWith(dc, 0, line, client.right, line + 1, GetSysColor(COLOR_3DDKSHADOW));
  FillWith(dc, 0, line + 1, client.right, client.bottom, GetSysColor(COLOR_BTNFACE));
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // lpCreateParams is the Dialog from ShowInformDialog. Storing it and setting window here,
    // before CreateWindowExA returns, gives ShowInformDialog the handle it later tests instead of
    // that call's result.
    auto* dialog = static_cast<Dialog*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    if (dialog) dialog->window = window;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  Dialog* dialog = DialogOf(window);
  // Messages that arrive before WM_NCCREATE, or for a window without a record, get default
  // handling.
  if (dialog == nullptr) return DefWindowProcA(window, message, wParam, lParam);

  switch (message) {
    case WM_DESTROY:
      dialog->closed = true;
      return 1;
    case WM_SIZE: {
      const InformLayout layout = LayoutOf(*dialog);
      Place(dialog->pane, layout.pane);
      if (HasBand(*dialog)) Place(dialog->button, layout.button);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // Sized by hand or by another program, the pane and the button still fit.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = kInformMinWidth;
      limits->ptMinTrackSize.y = kInformMinHeight;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      Paint(*dialog, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_COMMAND:
      // Any notification from the button opens the kept address. The posted WM_CLOSE then lets
      // default handling destroy the window after this handler returns.
      if (dialog->button != nullptr && reinterpret_cast<HWND>(lParam) == dialog->button) {
        OpenWebAddress(dialog->address);
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

Font MessageFont(const std::string& face, int32_t points, int32_t charset) {
  // A negative height asks for a character height in pixels: 9 points at 96 pixels per inch gives
  // -12.
  return Font(CreateFontA(-PointsToPixels(points), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, BYTE(charset),
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                          face.c_str()));
}

Font PaneFont(const std::string& fontName, int32_t charset) {
  // A positive height is the cell height, so fontSize plays no part in the pane font.
  return Font(CreateFontA(kInformPaneFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, BYTE(charset),
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                          InformPaneFace(fontName).c_str()));
}

// The read-only rich-text pane holding the message; none without rich edit.
HWND CreatePane(const Dialog& dialog, const Rect32& r, HFONT font, const std::string& message) {
  // The RICHEDIT class exists only once the rich-edit library is loaded; without it, creation
  // fails and the dialog has no pane.
  HWND pane = CreateWindowExA(0, PackedText("RICHEDIT"), "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN, r.left,
                              r.top, r.width, r.height, dialog.window, reinterpret_cast<HMENU>(INT_PTR(kInformPaneId)),
                              GetModuleHandleA(nullptr), nullptr);
  if (pane == nullptr) return nullptr;
  SendMessageA(pane, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  SendMessageA(pane, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(pane, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
  SendMessageA(pane, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);  // a long message is shown whole
  SetWindowTextA(pane, message.c_str());
  return pane;
}

HWND CreateButton(const Dialog& dialog, const Rect32& r, HFONT font, const std::string& caption) {
  HWND button = CreateWindowExA(0, "Button", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r.left,
                                r.top, r.width, r.height, dialog.window,
                                reinterpret_cast<HMENU>(INT_PTR(kInformButtonId)), GetModuleHandleA(nullptr),
                                nullptr);
  if (button == nullptr) return nullptr;
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Giving the button focus and the default-button style makes Enter press it.
  SetFocus(button);
  SetActiveWindow(dialog.window);
  SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  return button;
}

// The outer rectangle: the requested size fitted to the work area, centred in it.
RECT DialogPlace(int32_t width, int32_t height) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  // Example: a 1000 by 700 request in a work area of 1366 by 728 at 0,0 keeps that size and lands
  // at 183,14.
  width = FitDialogExtent(width, kInformMinWidth, area.right - area.left);
  height = FitDialogExtent(height, kInformMinHeight, area.bottom - area.top);
  int32_t left = 0, top = 0;
  CenterInArea(area.left, area.top, area.right - area.left, area.bottom - area.top, width, height, &left, &top);
  return RECT{left, top, left + width, top + height};
}

}  // namespace

bool OpenWebAddress(const std::string& address) {
  // A rejected address is traced on one line and never reaches the shell; the caller sees false.
  if (!IsWebAddress(address)) {
    WriteTraceF(PackedPattern("ATTENTION: not a web address, not opened: %s"), OneLine(address).c_str());
    return false;
  }
  ShellOpen(address, "", SW_SHOWNORMAL);
  return true;
}

STUB_OWN_FRAME bool ShowInformDialog(HWND owner, const std::string& title, const std::string& buttonCaption,
                                     const std::string& message, const std::string& address, int32_t width,
                                     int32_t height, const std::string& fontName, int32_t fontSize, int32_t charset) {
  const std::string cleaned = CleanInformAddress(address);
  // With no message nothing is shown: the address alone is opened, and an empty address gives
  // false.
  if (message.empty()) return !cleaned.empty() && OpenWebAddress(cleaned);

  Dialog dialog;
  if (!cleaned.empty()) {
    // Another kind of address gets no button: pressing it could do nothing.
    if (IsWebAddress(cleaned)) dialog.address = cleaned;
    else
      WriteTraceF(PackedPattern("ATTENTION: not a web address, no button for it: %s"), OneLine(cleaned).c_str());
  }
  LoadLibraryA(RichEditLibraryName().c_str());  // kept loaded: the pane's class lives in it
  // Both fonts are freed on return, after the window they were set on has been destroyed.
  const Font messageFont = MessageFont(fontName, fontSize, charset);
  const Font paneFont = PaneFont(fontName, charset);

  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DialogProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // arrow
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kInformDialogClassName;
  RegisterClassA(&wc);

  const RECT place = DialogPlace(width, height);
  // The handle is not taken from this call's result: DialogProc already put it in dialog.window
  // during WM_NCCREATE, with &dialog passed as lpCreateParams.
  CreateWindowExA(WS_EX_DLGMODALFRAME, kInformDialogClassName, title.c_str(),
                  WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, place.left, place.top,
                  place.right - place.left, place.bottom - place.top, owner, nullptr, instance, &dialog);
  if (dialog.window != nullptr) {
    const InformLayout layout = LayoutOf(dialog);
    // The children are created after the window, so they missed the WM_SIZE sent during creation,
    // where Place skipped them; they get their layout here instead.
    dialog.pane = CreatePane(dialog, layout.pane, paneFont.get(), message);
    if (HasBand(dialog)) dialog.button = CreateButton(dialog, layout.button, messageFont.get(), buttonCaption);

    MSG msg = {};
    const LoopEnd end = RunDialogLoop(
        [&msg] {
          // A null window filter reads the whole thread's queue, so the owner and other windows
          // keep being served while the dialog is open.
          const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
          if (got > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
          }
          return int(got);
        },
        [&dialog] { return dialog.closed; });
    // After a quit or a queue error the window may still be open, so it is destroyed here; after
    // WM_DESTROY it is already gone.
    if (end != LoopEnd::kClosed && IsWindow(dialog.window)) DestroyWindow(dialog.window);
    // msg.wParam carries the exit code of the quit message for which GetMessageA returned 0.
    if (end == LoopEnd::kQuit) PostQuitMessage(int(msg.wParam));  // the agent's loop ends as asked
  }
  // The class is unregistered after each dialog so the next one registers it afresh; the result
  // says whether the window was created.
  UnregisterClassA(kInformDialogClassName, instance);
  return dialog.window != nullptr;
}

}  // namespace stub
