// Finding the process that runs a program file, picking its main window,
// asking it to close or quit, ending it, and waiting for programs and windows
// to go away.
//
// A process runs a program when the program path equals the process's full
// file path, or its bare file name, or when the short (8.3) forms of the two
// paths are equal; comparisons ignore case and surrounding blanks. The
// path-only flag rules out the bare-name match. Of several matching processes
// the one the system lists last is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stub {

// Stands for the short form of a path that has none, and replaces a process's
// bare name when only paths may match: neither can equal a real file name.
constexpr const char kNoShortPath[] = "*XX*";
constexpr const char kNoBareName[] = "*X*";

// What a process listing tells about one process.
struct ProcessNames {
  uint32_t processId = 0;
  std::string fullPath;   // the process's program file
  std::string baseName;   // its file-name part
  std::string shortPath;  // the short form of fullPath, empty when unknown
};

// The program being looked for, prepared once per search.
struct ProgramKey {
  std::string path;       // as given by the caller
  std::string shortPath;  // its short form, or kNoShortPath
  bool pathOnly = false;  // the bare name may not match
};

// Whether `process` runs the program. A key whose path is blank matches nothing.
bool ProcessRunsProgram(const ProgramKey& key, const ProcessNames& process);
// The id of the last process in `listing` that runs the program; 0 when none.
uint32_t LastMatchingProcess(const ProgramKey& key, const std::vector<ProcessNames>& listing);

// What the window census needs to know about one top-level window.
struct WindowFacts {
  uintptr_t window = 0;
  uintptr_t topOwner = 0;  // the last window of its owner chain, 0 when unowned
  bool titled = false;     // its caption is not empty
  bool visible = false;
};

// Whether windows of this class are made by the system for every thread with
// a user interface (the input-method windows) rather than by the program: they
// never count as one of its windows.
bool IsSystemThreadWindowClass(const std::string& className);

// The window census of one process: collects its top-level windows in the
// order the system enumerates them and scores them to pick the main window.
// A window that owns other windows of the process counts most, then a
// caption, then visibility; a hidden, untitled, unowning window scores 0.
class TAnalizer {
 public:
  static constexpr int kMaxWindows = 2001;

  // Forgets every collected window and follows `processId` from now on.
  void Reset(uint32_t processId);
  uint32_t ProcessId() const { return processId_; }
  // Collects one window; false (and ignored) once kMaxWindows are held.
  bool Add(const WindowFacts& facts);
  int Count() const { return int(windows_.size()); }

  // Scores every collected window: 4 for each collected window whose topmost
  // owner it is, plus 2 when titled, plus 1 when visible.
  void Score();
  uint16_t ScoreOf(int index) const { return scores_[size_t(index)]; }
  // The highest-scoring window, the first collected on a tie; 0 when every
  // score is 0. Call Score first.
  uintptr_t MainWindow() const;

 private:
  uint32_t processId_ = 0;
  std::vector<WindowFacts> windows_;
  std::vector<uint16_t> scores_;
};

// Whether the wait that started at `startTick` with `timeoutMs` (0: none) has
// run out at `nowTick`; tick counts are 32-bit milliseconds that wrap.
bool WaitTimedOut(uint32_t startTick, uint32_t timeoutMs, uint32_t nowTick);

}  // namespace stub
