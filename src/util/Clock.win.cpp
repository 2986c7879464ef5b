#include <windows.h>

#include "util/Clock.win.h"
#include "util/Text.h"

namespace stub {

DateTime NowDateTime() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  DateTime when;
  when.year = st.wYear;
  when.month = st.wMonth;
  when.day = st.wDay;
  when.hour = st.wHour;
  when.minute = st.wMinute;
  when.second = st.wSecond;
  when.millisecond = st.wMilliseconds;
  return when;
}

int64_t GetNowSeconds() { return MomentFromDateTime(NowDateTime()); }

int64_t MillisecondClock() {
  // The factor is fixed for the life of the process.
  static const double factor = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? 1000.0 / double(frequency.QuadPart) : 1.0;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return int64_t(double(counter.QuadPart) * factor + 0.5);
}

void PumpMessages(uint32_t sleepMs) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // A quit belongs to the message loop that waits for it: put it back and
      // leave the rest of the queue for that loop.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // No Sleep(0) for 0: it gives the processor away on a busy machine, and
  // transfers dispatch between their pieces without wanting to wait.
  if (sleepMs > 0) Sleep(sleepMs);
}

void WaitWithMessages(uint32_t step, int64_t total) {
  const uint32_t chosen = ChooseWaitStep(step, total);
  const int64_t end = MillisecondClock() + total;
  do {
    PumpMessages(chosen);
  } while (MillisecondClock() < end);
}

bool WaitForObjectWithMessages(HANDLE object, uint32_t timeoutMs) {
  const int64_t end = MillisecondClock() + timeoutMs;
  bool quit = false;
  WPARAM quitCode = 0;
  bool signalled = false;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Left in the queue it would wake every wait below at once.
        quit = true;
        quitCode = msg.wParam;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    DWORD wait = INFINITE;
    if (timeoutMs != INFINITE) {
      const int64_t left = end - MillisecondClock();
      wait = left > 0 ? DWORD(left) : 0;
    }
    const DWORD woken = MsgWaitForMultipleObjectsEx(1, &object, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) {
      signalled = true;
      break;
    }
    // A message to dispatch, unless the time is up or the handle is unusable.
    if (woken != WAIT_OBJECT_0 + 1 || wait == 0) break;
  }
  if (quit) PostQuitMessage(int(quitCode));
  return signalled;
}

static std::string LocaleText(LCTYPE type, const char* fallback) {
  char buffer[100];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  return n > 1 ? std::string(buffer, size_t(n - 1)) : std::string(fallback);
}

LocaleDateFormat UserLocaleDateFormat() {
  LocaleDateFormat format;
  format.dateSeparator = LocaleText(LOCALE_SDATE, "/");
  format.timeSeparator = LocaleText(LOCALE_STIME, ":");
  for (int i = 0; i < 12; ++i)
    format.monthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i, format.monthNames[i].c_str());
  return format;
}

std::string FormatDateTime(const std::string& pattern, const DateTime& when) {
  return FormatDatePattern(pattern, when, UserLocaleDateFormat());
}

std::string RandomNumberText(int64_t low, int64_t high) {
  return RandomNumberTextSeeded(low, high, GetTickCount());
}

}  // namespace stub
