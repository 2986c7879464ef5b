// A program whose only top-level window is hidden and has no caption.
//   proc_hidden.exe READYFILE
// Announces the window in READYFILE; records every WM_CLOSE it gets in
// READYFILE.log and then ends, so a test can tell that nothing reached it.
#include "helper_common.h"

namespace {
std::string eventLog;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      helper::AppendLine(eventLog, "CLOSE " + std::to_string(wParam) + " " + std::to_string(lParam));
      DestroyWindow(window);
      return 0;
    case WM_TIMER:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = helper::Arguments();
  const std::string ready = arguments.empty() ? std::string() : arguments[0];
  eventLog = ready.empty() ? std::string() : ready + ".log";
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "ProcHelperHidden";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "ProcHelperHidden", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  SetTimer(window, 1, helper::kLifetimeMs, nullptr);
  helper::Announce(ready, helper::HandleText(window));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
