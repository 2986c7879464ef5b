// Driving the stub's windows from outside, as another program or a person
// would: starting a host process, finding its windows, reading their texts,
// styles and places, and keeping screenshots for a person to look at.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test {

// A started process, ended (if still running) and closed on destruction.
class Process {
 public:
  explicit Process(const std::string& commandLine);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool started() const { return info_.hProcess != nullptr; }
  DWORD id() const { return info_.dwProcessId; }
  // Waits up to `timeoutMs` for the end; the exit code, or -1 when still running.
  long WaitExit(DWORD timeoutMs);

 private:
  PROCESS_INFORMATION info_ = {};
};

// The command line that starts a host program beside the tests.
std::string HostCommand(const std::string& program, const std::string& arguments);

// A visible top-level window of `className` belonging to process `pid`, or
// null after `timeoutMs`.
HWND WaitForWindow(DWORD pid, const std::string& className, DWORD timeoutMs);
// Polls `condition` every 20 ms for up to `timeoutMs`.
bool WaitUntil(DWORD timeoutMs, bool (*condition)(HWND), HWND window);

std::string ClassOf(HWND window);
std::string TextOf(HWND window);  // WM_GETTEXT, which the system carries across processes
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
SIZE ClientSize(HWND window);
SIZE OuterSize(HWND window);

// Bold stretches of a rich-edit pane in another process, as [start, end)
// character positions (line ends never count as bold); read through memory
// lent in the pane's process.
std::vector<std::pair<int, int>> BoldRunsOf(HWND pane);

// Saves the whole screen as `name`.png in the screenshots folder beside the
// build's bin folder (for people to look at; nothing compares them).
void KeepScreenshot(const std::string& name);

}  // namespace test
