// The Windows-only part of MainWindow.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include <windows.h>

#include "app/MainWindow.h"

namespace stub {

// The one-second timer that drives the setup or the agent.
constexpr UINT_PTR kClockTimer = 1;

// What the role that runs the window hands to it.
struct MainWindowSetup {
  std::string className;       // the single-instance key: WindowClassName
  std::string caption;         // the package's "s0" text
  int32_t packageCharset = 0;  // places the children (177, 178: right to left)
  std::string msgBoxFontName = "Tahoma";  // the package's message font
  int32_t msgBoxFontSize = 8;
  int32_t msgBoxCharset = 0;
  bool isUpdateAgent = false;  // ticks go to the agent instead of the setup
  int64_t sleepX = -1;         // "/SleepX=": start delay of the agent in ticks
  // When the first tick comes; later ticks follow once a second. A setup that
  // shows no window starts at once: the second is there for a person to see.
  uint32_t firstTickMs = 1000;

  // Hooks, each optional.
  // A setup's tick; it stops kClockTimer first. Without it the tick only stops the timer.
  void (*setupTick)(HWND window) = nullptr;
  // The agent's tick; without it the tick only counts and honours ShutDownTicks.
  void (*agentTick)() = nullptr;
  // Removes the setup's temp folder when the window is destroyed.
  void (*removeSetupTempFolder)() = nullptr;
  // Releases the internet library once the message loop has ended.
  void (*freeInternetLibrary)() = nullptr;
};

// The setup for the program's own package: caption "s0" (default "Vireo
// Installation Suite"), its character set and message font, its agent flag,
// the class name of the single-instance test and the "/SleepX=" value (-1 when
// absent). The caller adds the hooks.
class TGFileInfo;
MainWindowSetup MainWindowSetupFor(const TGFileInfo& ownPackage, const std::string& className, int64_t sleepX);

// Registers the class, creates the hidden window, sets the message-box font
// and runs the message loop until the quit message, the window's destruction
// or DestroyMainWindow; then stops the timer, aborts any transfer, releases
// the internet library and tells the listener (43, 0).
void RunMainWindow(const MainWindowSetup& setup);

// The main window, or null when none runs.
HWND MainWindowHandle();
// Shows the activity bar (the package asks for it).
void ShowActivityBar();

// WM_CLOSE: the first close asks a running transfer to stop (false: the
// window stays); once the abort flag is set, true lets the close go on.
bool CloseMainWindow();
// WM_DESTROY: aborts transfers, removes the setup's temp folder, posts the
// quit message and ends the loop.
void DestroyMainWindow();

// Drives the bars: kind 0 resets (progress bar 0..maximum at position with
// step size; activity bar 0..5 at 0), kind 1 steps both; other kinds and the
// two unused parameters do nothing.
void ProgressCallback(int32_t kind, int32_t unused, int32_t maximum, int32_t position, int32_t step,
                      const char* text);

// Sets the status line's text and font (size in points); Hebrew and Arabic
// character sets align it right and read right to left.
void SetStatusText(const std::string& text, const std::string& faceName, int32_t charset, int32_t points);

}  // namespace stub
