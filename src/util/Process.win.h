// The Windows-only part of Process.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/Handles.win.h"
#include "util/Process.h"

namespace stub {

// The two ways of listing processes: the process-status library (NT family)
// and the tool-help snapshot (older family). Automatic picks by platform.
enum class ProcessListing { Automatic, ProcessStatus, ToolHelp };
// Chooses the listing for every later search (tests try both).
void SetProcessListing(ProcessListing listing);
// The listing a search uses now (never Automatic).
ProcessListing ActiveProcessListing();
// Every process the active listing shows, in the system's order; processes
// that cannot be opened or read are left out. Empty when the listing's
// library or functions are missing.
std::vector<ProcessNames> ListProcesses();

// The id of the process that runs `programPath`; 0 when none.
uint32_t FindProgramProcess(const std::string& programPath, bool pathOnly);
// That process's main window (see TAnalizer); 0 when there is no process or
// no window scores above 0.
uintptr_t FindProgramWindow(const std::string& programPath, bool pathOnly);
// Posts the message to the program's main window without waiting; true when
// a main window was found and the message posted.
bool PostProcessMessage(const std::string& programPath, bool pathOnly, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);
// WM_CLOSE (15, 255) to the main window.
bool CloseProgram(const std::string& programPath, bool pathOnly);
// WM_QUIT (15, 255) to the main window: ends its message loop.
bool QuitProgram(const std::string& programPath, bool pathOnly);
// Terminates the program's process with exit code 0; true when it was ended.
bool KillProgram(const std::string& programPath, bool pathOnly);
// Whether a process runs the program; the path may be in double quotes.
bool IsProgramRunning(const std::string& programPath);
// Returns once the program has ended or `timeoutMs` (0: no limit) is up,
// looking once a second and dispatching messages in between; the path may be
// in double quotes.
void WaitForProgramEnd(const std::string& programPath, uint32_t timeoutMs);
// Returns once no top-level window of that class and title exists,
// dispatching messages meanwhile: at once when the thread owning the window
// ends, otherwise at the next look (every 100 ms). An empty class or title is
// left out of the search; with both empty there is nothing to wait for.
void WaitWhileWindowExists(const std::string& className, const std::string& title);
// Starts a command line hidden through the system's program launcher; the
// outcome is not looked at.
void LaunchHidden(const std::string& commandLine);
// Starts the program at `programPath` (an absolute path) in a normal window
// (or hidden), naming it as the program to run so that no other file is
// searched for, with `commandLine` (its quoted path first) as its command
// line, in the program's folder. Returns at once, without waiting for the
// program to be ready; false when the system could not start it.
bool StartProgram(const std::string& programPath, const std::string& commandLine, bool visible = true);
// Starts `commandLine` in a normal window (or hidden); the process's handle, an
// empty one when the system could not start it. `programPath`, unless null,
// names the program so that no other file is searched for; `folder`, unless
// null, is its current folder.
KernelHandle StartProcess(const char* programPath, const std::string& commandLine, bool shown, const char* folder);

}  // namespace stub
