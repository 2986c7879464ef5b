// A stand-in for an installed product: one visible, titled window. Every line
// it logs goes to its own program path + ".log", appended and flushed at once:
//   start <its command line>
//   folder <its current folder>
//   close <wParam> <lParam>     WM_CLOSE arrived (the window then closes)
//   quit <wParam>               the message loop ended by WM_QUIT (its exit code)
// With "/keep" on the command line it ignores WM_CLOSE (it logs it, stays).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_log;
bool g_keep = false;

void Log(const std::string& line) {
  if (FILE* file = std::fopen(g_log.c_str(), "ab")) {
    std::fputs((line + "\r\n").c_str(), file);
    std::fclose(file);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Log("close " + std::to_string(wParam) + " " + std::to_string(lParam));
      if (!g_keep) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  g_log = std::string(path) + ".log";
  const char* commandLine = GetCommandLineA();
  g_keep = std::strstr(commandLine, "/keep") != nullptr;
  char folder[MAX_PATH] = {0};
  GetCurrentDirectoryA(MAX_PATH, folder);
  Log(std::string("start ") + commandLine);
  Log(std::string("folder ") + folder);

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "StubTestProduct";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("StubTestProduct", "Demo Product", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, instance, nullptr);
  ShowWindow(window, show);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (message.message == WM_QUIT) Log("quit " + std::to_string(message.wParam));
  return int(message.wParam);
}
