#include <windows.h>

#include "net/ProgBar.win.h"
#include "util/Clock.win.h"

namespace stub {

namespace {
// Never destroyed: transfers may use it until the process ends.
TProgBar* g_notifier = nullptr;
}  // namespace

TProgBar::~TProgBar() { Finish(); }

void TProgBar::Start(int32_t position, int32_t maximum) { Send(0, maximum, position, 1); }
void TProgBar::Step() { Send(1, 0, 0, 0); }
void TProgBar::Finish() { Send(0, 0, 0, 1); }

void TProgBar::StepBy(int32_t steps) {
  if (steps <= 0) return;
  Send(2, 0, 0, steps);
}

// Dispatches without sleeping: a transfer steps the bar between pieces, and
// even a millisecond's pause per event would cap a fast line.
void TProgBar::Send(int32_t kind, int32_t maximum, int32_t position, int32_t step) {
  PumpMessages(0);
  if (handler_) handler_(kind, 0, maximum, position, step, nullptr);
  PumpMessages(0);
}

void EnsureProgressNotifier(ProgressHandler handler) {
  if (g_notifier == nullptr) g_notifier = new TProgBar(handler);
}

TProgBar* ProgressNotifier() { return g_notifier; }

}  // namespace stub
