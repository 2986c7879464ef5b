// A program with a main window, a window it owns and a hidden helper window.
//   proc_windows.exe READYFILE [/ignoreclose]
// Created in this order: a hidden untitled helper window, the visible titled
// main window, a visible titled window owned by the main window. Announces
// "main owned helper" handles in READYFILE. Records "CLOSE wParam lParam" for
// each WM_CLOSE and "END code" when its message loop ends in READYFILE.log.
// With /ignoreclose the main window stays open on WM_CLOSE. Ends with the
// wParam of the WM_QUIT that ended its loop.
#include "helper_common.h"

namespace {
std::string eventLog;
bool ignoreClose = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      helper::AppendLine(eventLog, "CLOSE " + std::to_string(wParam) + " " + std::to_string(lParam));
      if (!ignoreClose) DestroyWindow(window);
      return 0;
    case WM_TIMER:
      PostQuitMessage(99);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(7);
    return 0;
  }
  return WindowProc(window, message, wParam, lParam);
}

HWND Make(HINSTANCE instance, const char* className, WNDPROC proc, const char* title, DWORD style, HWND owner) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, className, title, style, 10, 10, 200, 120, owner, nullptr, instance, nullptr);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = helper::Arguments();
  const std::string ready = arguments.empty() ? std::string() : arguments[0];
  eventLog = ready.empty() ? std::string() : ready + ".log";
  ignoreClose = helper::HasSwitch(arguments, "/ignoreclose");

  HWND hidden = Make(instance, "ProcHelperAux", WindowProc, "", WS_OVERLAPPEDWINDOW, nullptr);
  HWND main = Make(instance, "ProcHelperMain", MainProc, "Helper main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
  HWND owned = Make(instance, "ProcHelperOwned", WindowProc, "Helper owned", WS_POPUPWINDOW | WS_CAPTION | WS_VISIBLE,
                    main);
  if (!hidden || !main || !owned) return 1;
  SetTimer(hidden, 1, helper::kLifetimeMs, nullptr);
  helper::Announce(ready, helper::HandleText(main) + " " + helper::HandleText(owned) + " " + helper::HandleText(hidden));
  MSG message;
  int code = 0;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      code = got == 0 ? int(message.wParam) : 1;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  helper::AppendLine(eventLog, "END " + std::to_string(code));
  return code;
}
