/*
 * Tests the process and window helpers: matching a ProgramKey against a process's names, picking
 * the last match in a listing, scoring a process's windows to find its main one, timing out a wait
 * on a wrapping tick counter, and recognising input-method window classes. Proc and Key build
 * inputs from plain strings, and each table is checked row by row, with the row shown on failure.
 * TAnalizer is always used in the same order: Reset with a process id, Add each window, Score,
 * then read Count, ScoreOf and MainWindow.
 */
#include "util/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stub {
namespace {

ProcessNames Proc(uint32_t id, const std::string& full, const std::string& shortPath) {
  ProcessNames names;
  names.processId = id;
  names.fullPath = full;
  // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the base name is the
  // whole text, and an empty path gives an empty base name.
  names.baseName = full.substr(full.find_last_of('\\') + 1);
  names.shortPath = shortPath;
  return names;
}

ProgramKey Key(const std::string& path, const std::string& shortPath, bool pathOnly) {
  return ProgramKey{path, shortPath, pathOnly};
}

TEST(ProcessRunsProgram, ComparesFullPathBareNameAndShortPath) {
  const ProcessNames product = Proc(10, "C:\\Program Files\\Prod\\Prod.exe", "C:\\PROGRA~1\\Prod\\Prod.exe");
  const ProcessNames unreadable = Proc(11, "", "");
  // The rows show the matching rules. The full path is compared without case after trimming
  // blanks. A bare file name is accepted only when pathOnly is false. A key written in short form
  // matches through the short paths, and a quoted path matches nothing.
  struct Case {
    ProgramKey key;
    const ProcessNames* process;
    bool matches;
  } cases[] = {
      {Key("C:\\Program Files\\Prod\\Prod.exe", "C:\\PROGRA~1\\Prod\\Prod.exe", false), &product, true},
      {Key("c:\\program files\\prod\\PROD.EXE", "", true), &product, true},
      {Key("  C:\\Program Files\\Prod\\Prod.exe\t", "", true), &product, true},
      {Key("Prod.exe", "", false), &product, true},
      {Key("prod.EXE", "", false), &product, true},
      {Key("Prod.exe", "", true), &product, false},  // bare name ruled out
      // Another way of writing the path, told apart only by the short forms.
      {Key("C:\\PROGRA~1\\Prod\\Prod.exe", "C:\\PROGRA~1\\Prod\\Prod.exe", true), &product, true},
      {Key("C:\\Other\\Prod.exe", "C:\\Other\\Prod.exe", true), &product, false},
      {Key("C:\\Other\\Prod.exe", "C:\\Other\\Prod.exe", false), &product, false},
      {Key("\"C:\\Program Files\\Prod\\Prod.exe\"", kNoShortPath, false), &product, false},
      // Blank paths match nothing, not even a process whose names are empty.
      {Key("", "", false), &unreadable, false},
      {Key("   ", "", false), &unreadable, false},
      {Key("", "", false), &product, false},
      // A program without a short form never matches a process without one.
      {Key("C:\\gone\\x.exe", kNoShortPath, true), &unreadable, false},
      {Key("C:\\gone\\x.exe", "", true), &unreadable, false},
      // The marker texts are never taken for names.
      {Key(kNoBareName, "", false), &unreadable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.key.path + "] pathOnly " + std::to_string(c.key.pathOnly));
    EXPECT_EQ(ProcessRunsProgram(c.key, *c.process), c.matches);
  }
}

TEST(LastMatchingProcess, TakesTheOneListedLast) {
  // Process 12 repeats the path of process 4, so both the path key and the bare name "run.exe"
  // must resolve to 12, the later entry.
  const std::vector<ProcessNames> listing = {
      Proc(4, "C:\\A\\run.exe", "C:\\A\\run.exe"),
      Proc(8, "C:\\B\\run.exe", "C:\\B\\run.exe"),
      Proc(12, "C:\\A\\run.exe", "C:\\A\\run.exe"),
      Proc(16, "C:\\A\\other.exe", "C:\\A\\other.exe"),
  };
  struct Case {
    ProgramKey key;
    uint32_t id;
  } cases[] = {
      {Key("C:\\A\\run.exe", "C:\\A\\run.exe", true), 12},
      {Key("C:\\B\\run.exe", "C:\\B\\run.exe", true), 8},
      {Key("run.exe", "", false), 12},
      {Key("run.exe", "", true), 0},
      {Key("other.exe", "", false), 16},
      {Key("C:\\C\\run.exe", kNoShortPath, true), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LastMatchingProcess(c.key, listing), c.id) << c.key.path;
  // An empty listing yields 0, the same value as no match.
  EXPECT_EQ(LastMatchingProcess(Key("run.exe", "", false), {}), 0u);
}

WindowFacts Window(uintptr_t window, uintptr_t topOwner, bool titled, bool visible) {
  return WindowFacts{window, topOwner, titled, visible};
}

TEST(TAnalizer, ScoresOwnershipCaptionAndVisibility) {
  // From the rows, a titled window scores 2 and a visible one scores 1. Each collected window
  // whose topOwner is also collected adds 4 to that owner. In the chain row, window 1 gets 3 for
  // itself plus 2 × 4 for windows 2 and 3, which is 11. The top score wins, the earlier window on
  // a tie, and the main window is 0 when every score is 0.
  struct Case {
    const char* what;
    std::vector<WindowFacts> windows;
    std::vector<uint16_t> scores;
    uintptr_t main;
  } cases[] = {
      {"nothing collected", {}, {}, 0},
      {"only a hidden untitled window", {Window(1, 0, false, false)}, {0}, 0},
      {"hidden titled", {Window(1, 0, true, false)}, {2}, 1},
      {"visible untitled", {Window(1, 0, false, true)}, {1}, 1},
      {"owner of two windows beats them",
       {Window(1, 3, true, true), Window(2, 3, true, true), Window(3, 0, false, false)},
       {3, 3, 8},
       3},
      {"chains count for their topmost owner only",
       {Window(1, 0, true, true), Window(2, 1, true, true), Window(3, 1, true, true)},
       {11, 3, 3},
       1},
      {"an owner outside the process scores nobody",
       {Window(1, 99, true, true), Window(2, 0, false, true)},
       {3, 1},
       1},
      {"tie: the first collected wins",
       {Window(5, 0, false, false), Window(6, 0, true, true), Window(7, 0, true, true)},
       {0, 3, 3},
       6},
      {"a visible titled window beats a hidden helper",
       {Window(1, 0, false, false), Window(2, 0, true, true), Window(3, 2, true, true)},
       {0, 7, 3},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAnalizer analizer;
    analizer.Reset(42);
    for (const WindowFacts& facts : c.windows) EXPECT_TRUE(analizer.Add(facts));
    analizer.Score();
    ASSERT_EQ(analizer.Count(), int(c.scores.size()));
    for (size_t i = 0; i < c.scores.size(); ++i) EXPECT_EQ(analizer.ScoreOf(int(i)), c.scores[i]) << i;
    EXPECT_EQ(analizer.MainWindow(), c.main);
    EXPECT_EQ(analizer.ProcessId(), 42u);
  }
}

TEST(TAnalizer, CollectsAtMost2001WindowsAndResetForgetsThem) {
  TAnalizer analizer;
  analizer.Reset(1);
  for (int i = 1; i <= TAnalizer::kMaxWindows; ++i) ASSERT_TRUE(analizer.Add(Window(uintptr_t(i), 1, false, false)));
  // The window past the cap is refused even though it is titled and visible, so the limit ignores
  // the window's facts.
  EXPECT_FALSE(analizer.Add(Window(5000, 0, true, true)));
  EXPECT_EQ(analizer.Count(), 2001);
  analizer.Score();
  // Window 1 owns every other collected window and itself: 2001 * 4.
  EXPECT_EQ(analizer.ScoreOf(0), 8004);
  EXPECT_EQ(analizer.MainWindow(), 1u);
  // Reset clears the list, and Score over no windows leaves main window 0.
  analizer.Reset(2);
  EXPECT_EQ(analizer.Count(), 0);
  analizer.Score();
  EXPECT_EQ(analizer.MainWindow(), 0u);
}

TEST(WaitTimedOut, CountsElapsedTicksAcrossTheWrap) {
  // Elapsed time is now minus start in unsigned 32-bit arithmetic: from 0xFFFFF000 to 0x100 it is
  // 0x1000 + 0x100 ticks. A timeout of 0 never expires, and a wait times out only when elapsed
  // exceeds the timeout, so exactly 5000 ms or 0xFFFFFFFF elapsed against an equal limit is not
  // yet out.
  struct Case {
    uint32_t start, timeout, now;
    bool timedOut;
  } cases[] = {
      {1000, 0, 0xFFFFFFFFu, false},  // no limit
      {1000, 5000, 1000, false},
      {1000, 5000, 6000, false},      // not yet past the end
      {1000, 5000, 6001, true},
      {0xFFFFF000u, 5000, 0x00000100u, false},  // 4352 ms across the wrap
      {0xFFFFF000u, 5000, 0x00000400u, true},   // 5120 ms across the wrap
      {0, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WaitTimedOut(c.start, c.timeout, c.now), c.timedOut) << c.start << " " << c.timeout << " " << c.now;
}

TEST(IsSystemThreadWindowClass, OnlyTheInputMethodClasses) {
  // Names compare without case but as a whole, so "IMEx" fails and an empty name is no system
  // class.
  struct Case {
    const char* name;
    bool system;
  } cases[] = {{"IME", true},    {"ime", true}, {"MSCTFIME UI", true}, {"IMEx", false},
               {"", false},      {"#32770", false}, {".VDebug.", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSystemThreadWindowClass(c.name), c.system) << c.name;
}

}  // namespace
}  // namespace stub
