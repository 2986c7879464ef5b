// winctl: window and atom chores for the end-to-end tests, one per call.
//
//   winctl wait CLASS [MS]           wait for a top-level window; print its handle
//   winctl gone CLASS [MS]           wait until no top-level window of CLASS exists
//   winctl visible CLASS             exit 0 when a window of CLASS exists and is visible
//   winctl text CLASS                print the window's text, then "class|id|text" per child;
//                                    line breaks inside a text are printed as the byte 0x1F
//   winctl click CLASS TEXT          click the child button whose caption (without &) is TEXT
//   winctl key CLASS VK [ALT]        post a key press (virtual-key code) to the window's focus
//   winctl close CLASS               post WM_CLOSE
//   winctl send CLASS MSG W L        SendMessage; print the result
//   winctl post CLASS MSG W L        PostMessage
//   winctl atom NAME                 exit 0 when the global atom exists
//   winctl message NAME              print the number of a registered window message
//   winctl pid CLASS [MS]            wait for a top-level window; print the id of its process
//   winctl listen MS                 make a hidden listener window, print its handle, then for
//                                    MS milliseconds print "MSG W L" for every message of
//                                    WM_USER or above that reaches it (one line each, flushed)
//   winctl trust CERT.der            add a test authority to the machine's trusted roots (inside
//                                    the Wine prefix: the store WinINet checks certificates against)
// Exit code 0 on success, 1 when the window or atom is not there, 2 on bad usage.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND WaitFor(const char* cls, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND w = FindWindowA(cls, nullptr);
    if (w || GetTickCount() - start >= ms) return w;
    Sleep(25);
  }
}

std::string TextOf(HWND w) {
  char buffer[8192] = {0};
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof buffer, LPARAM(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

// One line per window: CR dropped, LF written as the unit separator 0x1F.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c == '\n' ? '\x1f' : c;
  return out;
}

std::string WithoutAmpersands(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  char cls[256] = {0};
  GetClassNameA(child, cls, sizeof cls);
  std::printf("%s|%d|%s\n", cls, GetDlgCtrlID(child), OneLine(TextOf(child)).c_str());
  return TRUE;
}

struct ButtonSearch {
  std::string text;
  HWND found = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<ButtonSearch*>(param);
  if (lstrcmpiA(WithoutAmpersands(TextOf(child)).c_str(), search->text.c_str()) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

UINT Number(const char* text) { return UINT(std::strtoul(text, nullptr, 0)); }

// A listener window for the agent's events: prints what is posted to it.
LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER && message <= 0xBFFF) {
    std::printf("%u %ld %ld\n", message, long(wParam), long(lParam));
    std::fflush(stdout);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int Listen(DWORD ms) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ListenerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "WinctlListener";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
  if (!window) return 1;
  std::printf("%lu\n", (unsigned long)(ULONG_PTR)window);
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return 0;
}

int Trust(const char* derPath) {
  HANDLE file = CreateFileA(derPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  BYTE der[16384];
  DWORD size = 0;
  const BOOL read = ReadFile(file, der, sizeof der, &size, nullptr);
  CloseHandle(file);
  if (!read || size == 0) return 1;
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  if (!root) return 1;
  const BOOL added =
      CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der, size, CERT_STORE_ADD_USE_EXISTING, nullptr);
  CertCloseStore(root, 0);
  return added ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string verb = argv[1];
  const char* target = argv[2];
  const DWORD ms = argc > 3 ? Number(argv[3]) : 0;

  if (verb == "listen") return Listen(Number(target));
  if (verb == "trust") return Trust(target);
  if (verb == "atom") return GlobalFindAtomA(target) ? 0 : 1;
  if (verb == "message") {
    std::printf("%u\n", RegisterWindowMessageA(target));
    return 0;
  }
  if (verb == "gone") {
    DWORD start = GetTickCount();
    while (FindWindowA(target, nullptr)) {
      if (GetTickCount() - start >= ms) return 1;
      Sleep(25);
    }
    return 0;
  }

  if (verb == "visible") {
    HWND w = FindWindowA(target, nullptr);
    return w && IsWindowVisible(w) ? 0 : 1;
  }

  HWND window = WaitFor(target, verb == "wait" || verb == "pid" ? ms : 5000);
  if (!window) return 1;
  if (verb == "wait") {
    std::printf("%lu\n", (unsigned long)(ULONG_PTR)window);
    return 0;
  }
  if (verb == "pid") {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("%lu\n", (unsigned long)process);
    return 0;
  }
  if (verb == "text") {
    std::printf("%s\n", OneLine(TextOf(window)).c_str());
    EnumChildWindows(window, PrintChild, 0);
    return 0;
  }
  if (verb == "click" && argc > 3) {
    ButtonSearch search{argv[3]};
    EnumChildWindows(window, FindButton, LPARAM(&search));
    if (!search.found) return 1;
    PostMessageA(search.found, BM_CLICK, 0, 0);
    return 0;
  }
  if (verb == "key" && argc > 3) {
    UINT vk = Number(argv[3]);
    bool alt = argc > 4 && std::string(argv[4]) == "ALT";
    SetForegroundWindow(window);
    if (alt) {
      PostMessageA(window, WM_SYSKEYDOWN, vk, 0x20000001);
      PostMessageA(window, WM_SYSKEYUP, vk, 0xE0000001);
    } else {
      HWND focus = window;
      GUITHREADINFO info = {sizeof info};
      if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) focus = info.hwndFocus;
      PostMessageA(focus, WM_KEYDOWN, vk, 1);
      PostMessageA(focus, WM_KEYUP, vk, 0xC0000001);
    }
    return 0;
  }
  if (verb == "close") return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
  if ((verb == "send" || verb == "post") && argc > 5) {
    UINT msg = Number(argv[3]);
    WPARAM w = WPARAM(std::strtol(argv[4], nullptr, 0));
    LPARAM l = LPARAM(std::strtol(argv[5], nullptr, 0));
    if (verb == "post") return PostMessageA(window, msg, w, l) ? 0 : 1;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, msg, w, l, SMTO_ABORTIFHUNG, 5000, &result)) return 1;
    std::printf("%ld\n", long(result));
    return 0;
  }
  return 2;
}
