// vdebug: the debug viewer.
//
//   vdebug.exe [LOGFILE] [/hidden] [/pieces]
//
// Opens a top-level window of class ".VDebug." that answers the registered
// message ".V_DebugMsg.": the second parameter is a global atom whose name is
// one piece of debug text. Each piece is appended to LOGFILE at once (the file
// is created, or emptied, at start, once the window is ready, so a harness can
// wait for it to exist) and listed in the window unless /hidden is given.
// With /pieces every piece is written as "#" + its length + ":" + the text, so
// a reader can tell where one piece ended and the next began.
// WM_CLOSE ends the viewer. Exit codes: 0 after WM_CLOSE, 2 when the log file
// cannot be created, 3 when another viewer is already running.
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr char kViewerClass[] = ".VDebug.";
constexpr char kDebugMessageName[] = ".V_DebugMsg.";
// The window keeps at most this much text; older text is dropped from the top.
constexpr size_t kShownTextLimit = 1 << 20;

struct Options {
  std::string logPath;
  bool hidden = false;
  bool pieces = false;
};

struct Viewer {
  HANDLE log = INVALID_HANDLE_VALUE;
  HWND list = nullptr;
  UINT debugMessage = 0;
  bool pieces = false;
};
Viewer viewer;

// Splits the command line after the program's own name; a quoted argument may
// hold blanks.
std::vector<std::string> Arguments(const char* line) {
  std::vector<std::string> result;
  std::string current;
  bool quoted = false, any = false;
  for (const char* p = line; *p; ++p) {
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) result.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) result.push_back(current);
  if (!result.empty()) result.erase(result.begin());
  return result;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (const std::string& argument : arguments) {
    if (lstrcmpiA(argument.c_str(), "/hidden") == 0) {
      options.hidden = true;
    } else if (lstrcmpiA(argument.c_str(), "/pieces") == 0) {
      options.pieces = true;
    } else if (options.logPath.empty()) {
      options.logPath = argument;
    }
  }
  return options;
}

void WriteLog(const std::string& text) {
  if (viewer.log == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD written = 0;
  // Unbuffered: the text is in the file as soon as WriteFile returns.
  WriteFile(viewer.log, text.data(), DWORD(text.size()), &written, nullptr);
}

// The edit control wants CR LF line ends.
std::string ForDisplay(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) shown += '\r';
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      shown += "\r\n";
      continue;
    }
    shown += text[i];
  }
  return shown;
}

void Show(const std::string& text) {
  if (!viewer.list) return;
  int length = GetWindowTextLengthA(viewer.list);
  if (size_t(length) + text.size() > kShownTextLimit) {
    // Drop the older half so the control never grows without bound.
    SendMessageA(viewer.list, EM_SETSEL, 0, length / 2);
    SendMessageA(viewer.list, EM_REPLACESEL, FALSE, LPARAM(""));
    length = GetWindowTextLengthA(viewer.list);
  }
  SendMessageA(viewer.list, EM_SETSEL, length, length);
  SendMessageA(viewer.list, EM_REPLACESEL, FALSE, LPARAM(ForDisplay(text).c_str()));
}

void Receive(ATOM atom) {
  // An atom name holds at most 255 characters.
  char name[256] = {0};
  UINT length = atom != 0 ? GlobalGetAtomNameA(atom, name, sizeof name) : 0;
  std::string text(name, length);
  if (viewer.pieces) {
    WriteLog("#" + std::to_string(text.size()) + ":" + text);
  } else {
    WriteLog(text);
  }
  Show(text);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == viewer.debugMessage && viewer.debugMessage != 0) {
    Receive(ATOM(lParam));
    return 1;
  }
  switch (message) {
    case WM_SIZE:
      if (viewer.list) MoveWindow(viewer.list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  const Options options = ParseOptions(Arguments(GetCommandLineA()));
  // Debug text goes to the first viewer found; a second one would see nothing.
  if (FindWindowA(kViewerClass, nullptr)) return 3;

  viewer.debugMessage = RegisterWindowMessageA(kDebugMessageName);
  viewer.pieces = options.pieces;

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kViewerClass;
  if (!RegisterClassA(&windowClass)) return 1;

  HWND window = CreateWindowExA(0, kViewerClass, "Debug viewer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                640, 400, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  if (!options.hidden) {
    viewer.list = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                      ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                  0, 0, 0, 0, window, nullptr, instance, nullptr);
    SendMessageA(viewer.list, EM_SETLIMITTEXT, kShownTextLimit * 2, 0);
    SendMessageA(viewer.list, WM_SETFONT, WPARAM(GetStockObject(ANSI_FIXED_FONT)), FALSE);
    RECT client;
    GetClientRect(window, &client);
    MoveWindow(viewer.list, 0, 0, client.right, client.bottom, FALSE);
  }

  // The log exists only once the window can receive text.
  if (!options.logPath.empty()) {
    viewer.log = CreateFileA(options.logPath.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (viewer.log == INVALID_HANDLE_VALUE) {
      DestroyWindow(window);
      return 2;
    }
  }
  if (!options.hidden) ShowWindow(window, showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (viewer.log != INVALID_HANDLE_VALUE) CloseHandle(viewer.log);
  return 0;
}
