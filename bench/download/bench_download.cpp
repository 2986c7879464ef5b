// The stub's download as the program runs it: inside the first tick of its
// main window, with the process's progress notifier driving the bars.
//
//   bench_download URL FILE   prints download_ms=, bytes=, max_gap_ms=, error=
//
// A second thread posts a message to the window, waits until it has been
// handled and, 5 ms later, posts the next; the longest wait is the longest
// time the window went without its messages being dispatched.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "app/MainWindow.win.h"
#include "net/DownloadAbort.h"
#include "net/InetHTTP.win.h"
#include "net/ProgBar.win.h"
#include "util/Clock.win.h"
#include "util/Files.win.h"

using namespace stub;

namespace {

constexpr UINT kProbe = WM_APP + 7;
std::string g_url, g_file;
std::atomic<bool> g_running{false};
std::atomic<int64_t> g_handledAt{0};
std::atomic<int64_t> g_longestGap{0};
HWND g_window = nullptr;
WNDPROC g_mainProc = nullptr;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    g_handledAt = MillisecondClock();
    return 0;
  }
  return CallWindowProcA(g_mainProc, window, message, wParam, lParam);
}

DWORD WINAPI Prober(void*) {
  while (g_running) {
    const int64_t posted = MillisecondClock();
    g_handledAt = 0;
    PostMessageA(g_window, kProbe, 0, 0);
    while (g_running && g_handledAt == 0) Sleep(1);
    if (g_handledAt != 0 && g_handledAt - posted > g_longestGap) g_longestGap = g_handledAt - posted;
    // A probe every few milliseconds: enough to see a gap of 100 ms, too few
    // to take the processor from the transfer.
    Sleep(5);
  }
  return 0;
}

void BenchTick(HWND window) {
  KillTimer(window, 1);
  g_window = window;
  g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(ProbeProc)));
  // Shown first, as a setup does: the first showing is not part of the transfer.
  ShowWindow(window, SW_SHOW);
  WaitWithMessages(0, 300);
  // The baseline's loader maps WinINet before it starts its clock; so here.
  LoadLibraryA("WinINet.dll");
  SetDownloadAbort(false);
  EnsureProgressNotifier(ProgressCallback);
  g_running = true;
  HANDLE prober = CreateThread(nullptr, 0, Prober, nullptr, 0, nullptr);
  std::string error, content;
  const int64_t start = MillisecondClock();
  HTTP_DownloadFile(window, g_url, g_file, error, ProgressNotifier(), content);
  const int64_t ms = MillisecondClock() - start;
  g_running = false;
  WaitForSingleObject(prober, INFINITE);
  CloseHandle(prober);
  std::printf("download_ms=%lld\nbytes=%lld\nmax_gap_ms=%lld\nerror=%s\n", static_cast<long long>(ms),
              static_cast<long long>(FileSizeByName(g_file)), static_cast<long long>(g_longestGap.load()),
              error.c_str());
  std::fflush(stdout);
  DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_url = argv[1];
  g_file = argv[2];
  MainWindowSetup setup;
  setup.className = "StubDownloadBench";
  setup.caption = "Download benchmark";
  setup.setupTick = BenchTick;
  RunMainWindow(setup);
  return 0;
}
