// The debug channel through the debug viewer, and the trace log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/Trace.win.h"
#include "platform_support.h"
#include "util/Clock.win.h"
#include "util/DebugOut.win.h"
#include "util/Text.h"

namespace stub {
namespace {

using test::Exists;
using test::ReadWhole;

// Splits a log written with /pieces ("#length:text" after one another).
std::vector<std::string> SplitPieces(const std::string& log) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < log.size()) {
    // Any byte other than '#' where a record should start turns the whole result into one marker
    // piece, so the tests' piece-count checks fail.
    if (log[at] != '#') return {"<bad record at " + std::to_string(at) + ">"};
    const size_t colon = log.find(':', at);
    if (colon == std::string::npos) return {"<no colon>"};
    // The digits between '#' and the colon give the piece length, so "#3:abc#0:" yields "abc" and
    // then an empty piece.
    const size_t length = std::stoul(log.substr(at + 1, colon - at - 1));
    pieces.push_back(log.substr(colon + 1, length));
    // Skipping by byte count lets a piece contain CR LF, '#' or a colon without breaking the
    // split.
    at = colon + 1 + length;
  }
  return pieces;
}

// The debug viewer, started with a log file; closed by the destructor.
class Viewer {
 public:
  explicit Viewer(const std::string& arguments, const std::string& logPath = "") {
    // The viewer's path is quoted because it may contain blanks; the caller passes the viewer's
    // own arguments already quoted.
    std::string line = "\"" + test::BesideTests("vdebug.exe") + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // On failure info_ stays zeroed, so the destructor sees a null process handle and does
    // nothing.
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) return;
    CloseHandle(info_.hThread);
    // The viewer creates its log once its window is ready.
    for (int i = 0; i < 400 && !logPath.empty() && !Exists(logPath); ++i) {
      // Each round waits up to 50 ms on the process, so the loop gives up after about 20 s. A
      // viewer that exits on its own, such as a refused second instance, ends the wait at once.
      if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0) break;
    }
  }
  ~Viewer() {
    if (!info_.hProcess) return;
    // A viewer that has not ended within 10 s of WM_CLOSE is killed with code 99, so no viewer is
    // left running for the next test's SetUp check.
    if (!Close()) TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hProcess);
  }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // The window is looked up by class each time instead of being stored, so it finds whichever
  // viewer window currently exists.
  HWND Window() const { return FindWindowA(kDebugViewerClass, nullptr); }
  // Asks the viewer to close; true when it ended.
  bool Close() {
    // A viewer that has already ended counts as closed without posting; if no window is found,
    // nothing is posted and the 10 s wait decides.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0) return true;
    if (HWND window = Window()) PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitForSingleObject(info_.hProcess, 10000) == WAIT_OBJECT_0;
  }
  // Waits for the viewer to end by itself; its exit code, or 259 while it runs.
  DWORD EndCode(DWORD waitMs) {
    WaitForSingleObject(info_.hProcess, waitMs);
    DWORD code = 0;
    // 259 is STILL_ACTIVE, the code GetExitCodeProcess reports while the process runs.
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_ = {};
};

class DebugChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDebugOut();
    // Tests find the viewer by its class, so a viewer that is already running would receive the
    // text and answer the lookups instead.
    ASSERT_EQ(FindWindowA(kDebugViewerClass, nullptr), nullptr) << "a viewer from elsewhere is running";
  }
  test::TempDir temp;
};

TEST_F(DebugChannelTest, LongLineReachesTheViewerInThreePieces) {
  const std::string log = temp.Path("pieces.log");
  Viewer viewer("\"" + log + "\" /hidden /pieces", log);
  ASSERT_TRUE(Exists(log));
  std::string line;
  // 300 letters give two full 128-byte pieces and a 44-byte rest, which then carries the CR LF of
  // EndLine.
  for (int i = 0; i < 300; ++i) line += char('A' + i % 26);
  DebugOut() << line << EndLine;
  // The hand-over is synchronous and the viewer writes at once: no waiting.
  const std::vector<std::string> pieces = SplitPieces(ReadWhole(log));
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], line.substr(0, 128));
  EXPECT_EQ(pieces[1], line.substr(128, 128));
  EXPECT_EQ(pieces[2], line.substr(256) + "\r\n");
  EXPECT_TRUE(viewer.Close());
}

TEST_F(DebugChannelTest, ViewerLogHoldsTheLinesAsWritten) {
  const std::string log = temp.Path("folder with blanks.log");
  Viewer viewer("\"" + log + "\" /hidden", log);
  ASSERT_TRUE(Exists(log));
  const DWORD id = GetCurrentProcessId();
  DebugOut() << id << " ==== PerformAutoUpdate-4 ====" << EndLine;
  DebugOut() << id << " size " << int64_t(5000000000) << " free " << 12.5 << EndLine;
  DebugOut() << "unfinished";  // still in the buffer
  const std::string expected = std::to_string(id) + " ==== PerformAutoUpdate-4 ====\r\n" + std::to_string(id) +
                               " size 5000000000 free 12.5\r\n";
  // The unfinished text is not yet in the log; only the later EndLine writes it, followed by CR
  // LF.
  EXPECT_EQ(ReadWhole(log), expected);
  DebugOut() << EndLine;
  EXPECT_EQ(ReadWhole(log), expected + "unfinished\r\n");
  EXPECT_TRUE(viewer.Close());
  // EndCode(0) only reads the code; a viewer that closed on WM_CLOSE ends with 0.
  EXPECT_EQ(viewer.EndCode(0), 0u);
}

TEST_F(DebugChannelTest, AtomIsDeletedOnceTheViewerHasTheText) {
  const std::string log = temp.Path("atoms.log");
  Viewer viewer("\"" + log + "\" /hidden", log);
  // The tick count makes it unlikely that the text matches an atom left behind by an earlier run.
  const std::string text = "atom check " + std::to_string(GetTickCount());
  DebugOut() << text << EndLine;
  EXPECT_EQ(ReadWhole(log), text + "\r\n");
  // The text is looked up with its CR LF; a result of 0 means no global atom holds it any more.
  EXPECT_EQ(GlobalFindAtomA((text + "\r\n").c_str()), 0);
}

TEST_F(DebugChannelTest, TextTooLongForAnAtomStillSendsTheMessage) {
  const std::string log = temp.Path("long.log");
  Viewer viewer("\"" + log + "\" /hidden /pieces", log);
  DebugMsg(std::string(300, 'L').c_str());  // no atom can hold it
  DebugMsg(std::string(255, 'S').c_str());  // the longest an atom holds
  const std::vector<std::string> pieces = SplitPieces(ReadWhole(log));
  ASSERT_EQ(pieces.size(), 2u);
  // The over-long text still produces a message, and that message carries an empty piece.
  EXPECT_EQ(pieces[0], "");
  EXPECT_EQ(pieces[1], std::string(255, 'S'));
}

TEST_F(DebugChannelTest, ShownViewerListsTheText) {
  const std::string log = temp.Path("shown.log");
  Viewer viewer("\"" + log + "\"", log);
  HWND window = viewer.Window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsWindowVisible(window));
  DebugOut() << "first line" << EndLine << "second\nline" << EndLine;
  HWND list = FindWindowExA(window, nullptr, "Edit", nullptr);
  ASSERT_TRUE(list);
  char shown[256] = {0};
  // GetWindowText reads only captions of other programs' windows: ask the control.
  SendMessageA(list, WM_GETTEXT, sizeof shown, LPARAM(shown));
  // A multiline Edit control breaks lines only at CR LF, so the viewer shows the bare LF as CR LF.
  EXPECT_STREQ(shown, "first line\r\nsecond\r\nline\r\n");
  EXPECT_EQ(ReadWhole(log), "first line\r\nsecond\nline\r\n");  // the log keeps the text as sent
}

TEST_F(DebugChannelTest, ViewerRefusesASecondInstanceAndAnUnwritableLog) {
  const std::string log = temp.Path("one.log");
  Viewer first("\"" + log + "\" /hidden", log);
  ASSERT_TRUE(first.Window());
  const std::string secondLog = temp.Path("two.log");
  Viewer second("\"" + secondLog + "\" /hidden", secondLog);
  // Exit code 3 marks a refused second instance, and no log is created for it.
  EXPECT_EQ(second.EndCode(10000), 3u);
  EXPECT_FALSE(Exists(secondLog));
  EXPECT_TRUE(first.Close());

  // The folder does not exist, so the log cannot be created at this path.
  const std::string unwritable = temp.Path("no such folder\\x.log");
  Viewer third("\"" + unwritable + "\" /hidden", unwritable);
  // Exit code 2 marks a log that cannot be created, and no viewer window remains afterwards.
  EXPECT_EQ(third.EndCode(10000), 2u);
  EXPECT_EQ(FindWindowA(kDebugViewerClass, nullptr), nullptr);
}

TEST_F(DebugChannelTest, WithoutAViewerTextIsDroppedAndNoDebugFileAppears) {
  // The debug file may exist from before, so its absence is checked only when it was absent at the
  // start.
  const bool debugFileBefore = Exists(PackedText(kDebugFilePath));
  for (int i = 0; i < 50; ++i) DebugOut() << "nobody listens " << i << EndLine;
  // Even with nobody listening, each EndLine empties the buffer.
  EXPECT_EQ(DebugOut().Pending(), 0u);
  if (!debugFileBefore) {
    EXPECT_FALSE(Exists(PackedText(kDebugFilePath)));
  }
}

TEST_F(DebugChannelTest, DebugFileTargetsNormaliseLineEnds) {
  const std::string file = temp.Path("debug.txt");
  struct Case {
    uint8_t target;
    const char* text;
    const char* fileAfter;
  } cases[] = {
      {0, "viewer only\n", ""},
      {1, "lone LF\n", "lone LF\r\n"},
      {2, "a\rb\r\n", "lone LF\r\na\r\nb\r\n"},
      {7, "nowhere\n", "lone LF\r\na\r\nb\r\n"},
  };
  // All cases write to the same file in order. Target 1 turns a lone LF into CR LF, target 2 does
  // the same for a lone CR and keeps an existing CR LF, and targets 0 and 7 leave the file
  // unchanged.
  for (const Case& c : cases) {
    DebugMsgTo(c.text, c.target, file);
    EXPECT_EQ(ReadWhole(file), c.fileAfter) << int(c.target);
  }
  DebugMsgTo("lost", 1, temp.Path("missing folder\\debug.txt"));  // silently lost
  // No folder is created for the missing path.
  EXPECT_FALSE(Exists(temp.Path("missing folder")));
}

// --- trace log -------------------------------------------------------------------

class TraceTest : public ::testing::Test {
 protected:
  // Each test starts without a trace file, so its reads see only its own lines.
  void SetUp() override { DeleteFileA(TraceFileName().c_str()); }
  void TearDown() override {
    // Tracing and the indent are reset, so a test that changes them does not affect the next one.
    SetTraceEnabled(false);
    SetTraceIndent(kDefaultTraceIndent);
    DeleteFileA(TraceFileName().c_str());
  }
};

TEST_F(TraceTest, FileLiesBesideTheProgram) {
  EXPECT_TRUE(SameTextNoCase(TraceFileName(), test::BesideTests("X_platform_tests.log"))) << TraceFileName();
}

TEST_F(TraceTest, NothingIsWrittenWhileTracingIsOff) {
  SetTraceEnabled(false);
  WriteTrace("DoRunStubWin() --- Start");
  EXPECT_FALSE(Exists(TraceFileName()));
}

TEST_F(TraceTest, LinesCarryStampThreadIdIndentAndText) {
  SetTraceEnabled(true);
  // The writes happen between these two stamp readings, so each line's stamp must equal one of
  // them as long as the stamp text changes at most once in between.
  const std::string before = FormatDateTime(PackedText(kTraceStampPattern), NowDateTime());
  WriteTrace("DoRunStubWin() --- Start");
  SetTraceIndent(" X ");
  WriteTrace("");
  const std::string after = FormatDateTime(PackedText(kTraceStampPattern), NowDateTime());

  const std::string text = ReadWhole(TraceFileName());
  // The thread id is padded on the left with blanks to five characters.
  const std::string thread = PadLeft(std::to_string(GetCurrentThreadId()), 5, ' ');
  const size_t stampLength = before.size();
  const std::string first = text.substr(0, text.find("\r\n") + 2);
  const std::string second = text.substr(first.size());
  // Each line is the stamp, a blank, the padded thread id, the indent and the text, then CR LF.
  // The default indent is three blanks, and an empty text leaves only the indent.
  struct Case {
    std::string line;
    std::string rest;
  } cases[] = {
      {first, " " + thread + "   DoRunStubWin() --- Start\r\n"},
      {second, " " + thread + " X \r\n"},
  };
  for (const Case& c : cases) {
    const std::string stamp = c.line.substr(0, stampLength);
    EXPECT_TRUE(stamp == before || stamp == after) << stamp;
    EXPECT_EQ(c.line.substr(stampLength), c.rest);
  }
}

TEST_F(TraceTest, LineForALockedFileIsLostQuietly) {
  SetTraceEnabled(true);
  WriteTrace("kept");
  {
    // Opening the file with share mode 0 keeps the writer from opening it, so the line written
    // meanwhile is dropped without an error and later writes go on.
    HANDLE lock = CreateFileA(TraceFileName().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    WriteTrace("lost");
    CloseHandle(lock);
  }
  WriteTrace("kept again");
  const std::string text = ReadWhole(TraceFileName());
  EXPECT_NE(text.find("kept\r\n"), std::string::npos);
  EXPECT_NE(text.find("kept again\r\n"), std::string::npos);
  EXPECT_EQ(text.find("lost"), std::string::npos);
}

}  // namespace
}  // namespace stub
