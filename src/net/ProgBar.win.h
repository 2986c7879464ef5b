// The Windows-only part of ProgBar.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "net/ProgBar.h"

namespace stub {

class TProgBar {
 public:
  explicit TProgBar(ProgressHandler handler) : handler_(handler) {}
  // Runs Finish, so the bars are left empty.
  ~TProgBar();
  TProgBar(const TProgBar&) = delete;
  TProgBar& operator=(const TProgBar&) = delete;

  // Each event dispatches the thread's waiting window messages (without
  // sleeping) before and
  // after it reaches the handler, so the window repaints while data arrives;
  // without a handler only the messages are dispatched.
  // A reset to 0..maximum at `position` with a step of 1.
  void Start(int32_t position, int32_t maximum);
  // One step.
  void Step();
  // `steps` steps as one event (kind 2): the messages are dispatched once
  // before and once after, and the bars are painted once however far they
  // move, where as many single steps would paint them each time.
  void StepBy(int32_t steps);
  // A reset to an empty range.
  void Finish();

 private:
  void Send(int32_t kind, int32_t maximum, int32_t position, int32_t step);
  ProgressHandler handler_;
};

// Creates the process's notifier, forwarding to `handler` (the main window's
// ProgressCallback), unless it exists; it lives until the program ends.
void EnsureProgressNotifier(ProgressHandler handler);
// The process's notifier; null before EnsureProgressNotifier.
TProgBar* ProgressNotifier();

}  // namespace stub
