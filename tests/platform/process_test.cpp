// Finding, closing and ending programs started by the tests, with both ways of
// listing processes.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform_support.h"
#include "util/Clock.win.h"
#include "util/Process.win.h"
#include "util/Text.h"

namespace stub {
namespace {

using test::Exists;
using test::ReadWhole;

// Returns the 8.3 form of an existing path, or an empty string when the system gives none.
std::string ShortForm(const std::string& path) {
  char buffer[MAX_PATH] = {0};
  DWORD n = GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
  return std::string(buffer, n);
}

// A helper program copied to `path` and started; ended by the destructor.
class Helper {
 public:
  Helper(const std::string& path, const std::string& readyFile, const std::string& extra = "")
      : readyFile_(readyFile) {
    // The command line quotes the program path and the ready file, so blanks in either survive;
    // `extra` follows unquoted.
    std::string line = "\"" + path + "\" \"" + readyFile + "\"" + (extra.empty() ? "" : " " + extra);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // On failure info_ stays zeroed, so Started() is false and the destructor does nothing.
    if (!CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
      return;
    // Only the process handle is kept; the thread handle is never used.
    CloseHandle(info_.hThread);
    // The helper announces itself once its windows exist and its loader is done.
    for (int i = 0; i < 400 && !Exists(readyFile); ++i) Sleep(50);
    // An empty announcement, whether from a timeout or an unreadable file, makes Started() false.
    announced_ = ReadWhole(readyFile);
  }
  ~Helper() {
    if (!info_.hProcess) return;
    // A zero wait tells whether the helper still runs; only then is it terminated, and the wait of
    // up to 10 s lets it end before its handle is closed.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, 10000);
    }
    CloseHandle(info_.hProcess);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // Needs both a process handle and a non-empty announcement.
  bool Started() const { return info_.hProcess != nullptr && !announced_.empty(); }
  uint32_t Id() const { return info_.dwProcessId; }
  // With 0 ms this is a plain is-it-finished check.
  bool EndsWithin(DWORD ms) const { return WaitForSingleObject(info_.hProcess, ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // The window handles the helper announced, in its order.
  std::vector<uintptr_t> Windows() const {
    std::vector<uintptr_t> handles;
    size_t start = 0;
    while (start < announced_.size()) {
      // Splits on blanks and line ends; e.g. "1234 5678\r\n90" gives 1234, 5678 and 90, and the
      // empty pieces between \r and \n are skipped.
      size_t end = announced_.find_first_of(" \r\n", start);
      if (end == std::string::npos) end = announced_.size();
      if (end > start) handles.push_back(uintptr_t(std::stoull(announced_.substr(start, end - start))));
      start = end + 1;
    }
    return handles;
  }
  // The helper's event log sits next to the ready file with ".log" appended.
  std::string Events() const { return ReadWhole(readyFile_ + ".log"); }

 private:
  std::string readyFile_;
  std::string announced_;
  // Zeroed so that a failed start leaves hProcess null.
  PROCESS_INFORMATION info_ = {};
};

// A temp folder with copies of the helper programs under chosen names.
class HelperFolder {
 public:
  explicit HelperFolder(const std::string& subfolder = "") {
    // temp_ is declared before folder_, so it is built first and its path is ready here.
    folder_ = subfolder.empty() ? temp_.path() : temp_.Path(subfolder);
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  // Copies helper `helper` (e.g. "proc_sleeper.exe") to `name` in the folder.
  std::string Copy(const std::string& helper, const std::string& name) {
    const std::string target = Path(name);
    // FALSE lets the copy overwrite an existing file of that name.
    CopyFileA(test::BesideTests(helper).c_str(), target.c_str(), FALSE);
    return target;
  }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  // Ready files go in the temp root, not in the subfolder, so each helper can be given its own
  // tag.
  std::string Ready(const std::string& tag) const { return temp_.Path("ready_" + tag); }

 private:
  test::TempDir temp_;
  std::string folder_;
};

// The ids of every process, in the order the chosen listing gives them, read
// straight from the system for comparison.
std::vector<uint32_t> SystemOrder(ProcessListing listing) {
  std::vector<uint32_t> order;
  if (listing == ProcessListing::ToolHelp) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    // Walks the toolhelp snapshot in the system's own order.
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      order.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
  } else {
    using EnumFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
    // EnumProcesses is loaded from psapi.dll at run time rather than linked.
    auto enumProcesses = reinterpret_cast<EnumFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("psapi.dll"), "EnumProcesses")));
    DWORD ids[4096];
    DWORD bytes = 0;
    // The byte count becomes an id count: 48 bytes gives 12 ids. An empty vector results if the
    // function is missing or fails.
    if (enumProcesses && enumProcesses(ids, sizeof ids, &bytes)) order.assign(ids, ids + bytes / sizeof(DWORD));
  }
  return order;
}

}  // namespace

// Gives gtest a readable name for each ProcessListing in its messages.
void PrintTo(ProcessListing listing, std::ostream* out) {
  *out << (listing == ProcessListing::ToolHelp ? "tool help" : "process status");
}

namespace {

class ProcessTest : public ::testing::TestWithParam<ProcessListing> {
 protected:
  // Each test runs with the listing chosen by its parameter; TearDown restores Automatic so that
  // later tests see the default.
  void SetUp() override { SetProcessListing(GetParam()); }
  void TearDown() override { SetProcessListing(ProcessListing::Automatic); }
};

INSTANTIATE_TEST_SUITE_P(BothListings, ProcessTest,
                         ::testing::Values(ProcessListing::ProcessStatus, ProcessListing::ToolHelp),
                         [](const ::testing::TestParamInfo<ProcessListing>& info) {
                           // Test names end in ProcessStatus or ToolHelp instead of a numeric
                           // index.
                           return info.param == ProcessListing::ToolHelp ? "ToolHelp" : "ProcessStatus";
                         });

TEST_P(ProcessTest, ListingShowsThisProgramWithItsFullPath) {
  char own[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, own, MAX_PATH);
  const std::vector<ProcessNames> listing = ListProcesses();
  auto self = std::find_if(listing.begin(), listing.end(),
                           [](const ProcessNames& p) { return p.processId == GetCurrentProcessId(); });
  ASSERT_NE(self, listing.end());
  // The listing's full path must match this program's own module path, ignoring case.
  EXPECT_TRUE(SameTextNoCase(self->fullPath, own)) << self->fullPath;
  EXPECT_STREQ(self->baseName.c_str(), "platform_tests.exe");
}

TEST_P(ProcessTest, ProgramIsFoundByFullPathBareNameAndShortPath) {
  HelperFolder folder("long folder name");
  const std::string path = folder.Copy("proc_sleeper.exe", "sleeper with long name.exe");
  Helper sleeper(path, folder.Ready("a"));
  ASSERT_TRUE(sleeper.Started());
  const std::string shortPath = ShortForm(path);
  ASSERT_FALSE(shortPath.empty());
  // The short-path case is only meaningful when the short form differs from the long one.
  ASSERT_NE(shortPath, path) << "the file system gives no short names";
  std::string upper = path;
  // CharUpperA changes the copy in place, for the case-blind query.
  CharUpperA(&upper[0]);

  struct Case {
    std::string query;
    bool pathOnly;
    bool found;
  } cases[] = {
      {path, false, true},
      {path, true, true},
      {"  " + upper + " ", true, true},  // blanks and case do not matter
      {shortPath, true, true},           // the short forms of both paths agree
      {"sleeper with long name.exe", false, true},
      {"SLEEPER WITH LONG NAME.EXE", false, true},
      {"sleeper with long name.exe", true, false},  // the bare name may not match
      {"\"" + path + "\"", false, false},           // quotes are not removed here
      {folder.Path("other.exe"), false, false},
      {"", false, false},
      {"   ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("query [" + c.query + "] pathOnly " + std::to_string(c.pathOnly));
    // A query that should miss expects process id 0.
    EXPECT_EQ(FindProgramProcess(c.query, c.pathOnly), c.found ? sleeper.Id() : 0u);
  }
}

TEST_P(ProcessTest, PathOnlyTellsProgramsOfTheSameNameInOtherFolders) {
  HelperFolder first, second;
  const std::string pathA = first.Copy("proc_sleeper.exe", "sameName.exe");
  const std::string pathB = second.Copy("proc_sleeper.exe", "sameName.exe");
  Helper a(pathA, first.Ready("a"));
  Helper b(pathB, second.Ready("b"));
  ASSERT_TRUE(a.Started() && b.Started());
  const std::string elsewhere = first.Path("nothing here\\sameName.exe");

  EXPECT_EQ(FindProgramProcess(pathA, true), a.Id());
  EXPECT_EQ(FindProgramProcess(pathB, true), b.Id());
  // A path of a third folder equals neither process's path nor its bare name.
  EXPECT_EQ(FindProgramProcess(elsewhere, true), 0u);
  EXPECT_EQ(FindProgramProcess(elsewhere, false), 0u);
  // The bare name matches both, unless only paths may match.
  EXPECT_EQ(FindProgramProcess("sameName.exe", true), 0u);
  const uint32_t byName = FindProgramProcess("sameName.exe", false);
  EXPECT_TRUE(byName == a.Id() || byName == b.Id()) << byName;
  EXPECT_FALSE(KillProgram("sameName.exe", true));
  EXPECT_FALSE(KillProgram(elsewhere, false));
  EXPECT_FALSE(a.EndsWithin(0));
  EXPECT_FALSE(b.EndsWithin(0));
}

TEST_P(ProcessTest, OfTwoCopiesOfOneFileTheOneListedLastIsTaken) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_sleeper.exe", "twice.exe");
  // Both helpers run the same file, so only their order in the listing can tell them apart.
  Helper one(path, folder.Ready("1"));
  Helper two(path, folder.Ready("2"));
  ASSERT_TRUE(one.Started() && two.Started());
  const std::vector<uint32_t> order = SystemOrder(GetParam());
  auto posOne = std::find(order.begin(), order.end(), one.Id());
  auto posTwo = std::find(order.begin(), order.end(), two.Id());
  ASSERT_TRUE(posOne != order.end() && posTwo != order.end());
  // The later iterator marks the later listing entry; e.g. with order {4, 36, 52}, one at 52 and
  // two at 36, posOne is past posTwo, so one is expected.
  const uint32_t listedLast = posOne > posTwo ? one.Id() : two.Id();
  EXPECT_EQ(FindProgramProcess(path, true), listedLast);
  EXPECT_EQ(FindProgramProcess("twice.exe", false), listedLast);
}

TEST_P(ProcessTest, MainWindowIsTheVisibleTitledOwner) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_windows.exe", "windows.exe");
  Helper program(path, folder.Ready("w"));
  ASSERT_TRUE(program.Started());
  const std::vector<uintptr_t> windows = program.Windows();
  // The helper announces three handles, and the first is the one expected as the main window.
  ASSERT_EQ(windows.size(), 3u);  // main, owned, hidden helper
  EXPECT_EQ(FindProgramWindow(path, true), windows[0]);
  EXPECT_EQ(FindProgramWindow(folder.Path("missing.exe"), true), 0u);
}

TEST_P(ProcessTest, CloseReachesTheMainWindowWithItsParameters) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_windows.exe", "closable.exe");
  Helper program(path, folder.Ready("c"));
  ASSERT_TRUE(program.Started());
  EXPECT_TRUE(CloseProgram(path, true));
  ASSERT_TRUE(program.EndsWithin(10000));
  EXPECT_EQ(program.ExitCode(), 7u);  // the main window was destroyed
  // The helper logs the close message with the parameters it received, then its exit code.
  EXPECT_EQ(program.Events(), "CLOSE 15 255\r\nEND 7\r\n");
}

TEST_P(ProcessTest, ProgramThatIgnoresCloseIsEndedByQuit) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_windows.exe", "stubborn.exe");
  Helper program(path, folder.Ready("s"), "/ignoreclose");
  ASSERT_TRUE(program.Started());
  EXPECT_TRUE(CloseProgram(path, true));
  // Waits up to 200 × 25 ms = 5 s for the helper to log the close it ignored.
  for (int i = 0; i < 200 && program.Events().empty(); ++i) Sleep(25);
  EXPECT_EQ(program.Events(), "CLOSE 15 255\r\n");
  // The helper still running after 300 ms shows that the ignored close did not end it.
  EXPECT_FALSE(program.EndsWithin(300));
  EXPECT_TRUE(IsProgramRunning(path));

  EXPECT_TRUE(QuitProgram(path, true));
  ASSERT_TRUE(program.EndsWithin(10000));
  // Unlike the close test's exit code 7, here the exit code comes from the quit message.
  EXPECT_EQ(program.ExitCode(), 15u);  // the quit message's first parameter
  EXPECT_EQ(program.Events(), "CLOSE 15 255\r\nEND 15\r\n");
}

TEST_P(ProcessTest, HiddenUntitledWindowIsNoMainWindow) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_hidden.exe", "hidden.exe");
  Helper program(path, folder.Ready("h"));
  ASSERT_TRUE(program.Started());
  EXPECT_NE(FindProgramProcess(path, true), 0u);
  // A process is found, but no window qualifies as its main window, so both close and quit fail
  // and nothing reaches the helper's log.
  EXPECT_EQ(FindProgramWindow(path, true), 0u);
  EXPECT_FALSE(CloseProgram(path, true));
  EXPECT_FALSE(QuitProgram(path, true));
  EXPECT_FALSE(program.EndsWithin(300));
  EXPECT_EQ(program.Events(), "");
}

TEST_P(ProcessTest, ProgramWithoutWindowsCanOnlyBeKilled) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_sleeper.exe", "windowless.exe");
  Helper program(path, folder.Ready("k"));
  ASSERT_TRUE(program.Started());
  // Closing fails without a window to send to; killing then ends the process.
  EXPECT_FALSE(CloseProgram(path, false));
  EXPECT_TRUE(KillProgram(path, true));
  ASSERT_TRUE(program.EndsWithin(10000));
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(IsProgramRunning(path));
  EXPECT_FALSE(KillProgram(path, true));  // nothing left to end
}

TEST_P(ProcessTest, IsProgramRunningAcceptsQuotedPaths) {
  HelperFolder folder("with blanks");
  const std::string path = folder.Copy("proc_sleeper.exe", "quoted run.exe");
  Helper program(path, folder.Ready("q"));
  ASSERT_TRUE(program.Started());
  struct Case {
    std::string query;
    bool running;
  } cases[] = {
      {path, true},
      {"\"" + path + "\"", true},
      {"  \"" + path + "\"  ", true},
      {"\"" + folder.Path("quoted walk.exe") + "\"", false},
      {"\"\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramRunning(c.query), c.running) << c.query;
}

TEST_P(ProcessTest, WaitForProgramEndReturnsWhenTheProgramEnds) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_sleeper.exe", "short nap.exe");
  // The extra argument goes to the helper; the test relies on the helper ending on its own.
  Helper program(path, folder.Ready("n"), "2500");
  ASSERT_TRUE(program.Started());
  // With a time-out of 0 the test expects the call to return only after the program has ended.
  WaitForProgramEnd("\"" + path + "\"", 0);
  EXPECT_TRUE(program.EndsWithin(0));
}

TEST_P(ProcessTest, WaitForProgramEndGivesUpAfterTheTimeOut) {
  HelperFolder folder;
  const std::string path = folder.Copy("proc_sleeper.exe", "long nap.exe");
  Helper program(path, folder.Ready("l"));
  ASSERT_TRUE(program.Started());
  const DWORD start = GetTickCount();
  WaitForProgramEnd(path, 3000);
  // Unsigned subtraction stays correct across a tick-count wrap.
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 3000u);
  EXPECT_FALSE(program.EndsWithin(0));
}

TEST_P(ProcessTest, WaitForProgramEndOfAProgramNotRunningReturnsBeforeTheTimeOut) {
  HelperFolder folder;
  const std::string path = folder.Path("never started.exe");
  ASSERT_FALSE(IsProgramRunning(path));
  constexpr DWORD kTimeOutMs = 30000;
  const DWORD start = GetTickCount();
  WaitForProgramEnd(path, kTimeOutMs);
  // Sitting out the whole time-out would mean it waited for a program it never found.
  EXPECT_LT(GetTickCount() - start, kTimeOutMs);
}

LRESULT CALLBACK RemoveOnTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // Timer id 1 matches the SetTimer call in the test; the window removes itself on the first
    // tick.
    KillTimer(window, 1);
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(ProcessListingChoice, NtFamilyUsesTheProcessStatusLibrary) {
  SetProcessListing(ProcessListing::Automatic);
  // Under Wine, Automatic resolves to the process status library; the test resets to Automatic at
  // the end.
  EXPECT_EQ(ActiveProcessListing(), ProcessListing::ProcessStatus);
  SetProcessListing(ProcessListing::ToolHelp);
  EXPECT_EQ(ActiveProcessListing(), ProcessListing::ToolHelp);
  SetProcessListing(ProcessListing::Automatic);
}

// A window of this thread that a timer removes: the wait must dispatch
// messages for the timer to run at all.
void RegisterTestClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = name;
  // A class registered twice keeps its first registration, so each name is registered by one test
  // only.
  RegisterClassA(&windowClass);
}

TEST(WaitWhileWindowExists, ReturnsOnceTheWindowIsGone) {
  RegisterTestClass("ProcTestWaitClass", RemoveOnTimer);
  struct Case {
    const char* className;
    const char* title;
  } cases[] = {{"ProcTestWaitClass", ""}, {"", "Wait for me"}, {"ProcTestWaitClass", "Wait for me"}};
  for (const Case& c : cases) {
    HWND window = CreateWindowExA(0, "ProcTestWaitClass", "Wait for me", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(window);
    // The timer fires only if WaitWhileWindowExists dispatches this thread's messages.
    SetTimer(window, 1, 300, nullptr);
    WaitWhileWindowExists(c.className, c.title);
    EXPECT_FALSE(IsWindow(window)) << c.className << "/" << c.title;
  }
  // Neither call may block: with no name, or a class with no windows, there is nothing to wait
  // for.
  WaitWhileWindowExists("", "");  // nothing named: nothing to wait for
  WaitWhileWindowExists("No such class here", "");
}

// A window of another thread, which either ends (taking its window along)
// or destroys the window and runs on.
struct WindowThread {
  // False: the thread ends and its window goes with it. True: the thread destroys the window, then
  // waits on `release`.
  bool destroyThenLinger;
  // Manual-reset event set once the window exists.
  HANDLE created;
  // Manual-reset event that lets a lingering thread end.
  HANDLE release;
};
DWORD WINAPI RunWindowThread(void* argument) {
  WindowThread* work = static_cast<WindowThread*>(argument);
  HWND window = CreateWindowExA(0, "ProcTestOtherThreadClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  SetEvent(work->created);
  // Keeps the window alive for 200 ms while the main thread starts waiting on it.
  Sleep(200);
  if (!work->destroyThenLinger) return 0;  // the system removes the window with the thread
  DestroyWindow(window);
  // Stays alive after its window is gone, so the test can tell the window's end from the thread's.
  WaitForSingleObject(work->release, INFINITE);
  return 0;
}

TEST(WaitWhileWindowExists, ReturnsWhenAnotherThreadsWindowGoes) {
  RegisterTestClass("ProcTestOtherThreadClass", DefWindowProcA);
  for (bool destroyThenLinger : {false, true}) {
    WindowThread work = {destroyThenLinger, CreateEventA(nullptr, TRUE, FALSE, nullptr),
                         CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, RunWindowThread, &work, 0, nullptr);
    // The window must exist before the test looks for it and waits.
    WaitForSingleObject(work.created, INFINITE);
    ASSERT_TRUE(FindWindowA("ProcTestOtherThreadClass", nullptr));
    WaitWhileWindowExists("ProcTestOtherThreadClass", "");
    EXPECT_FALSE(FindWindowA("ProcTestOtherThreadClass", nullptr)) << destroyThenLinger;
    if (destroyThenLinger) {
      // A zero wait that times out shows the thread outlived its window.
      EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT)) << "the thread goes on after its window";
    }
    // Releases the thread in both cases; a thread that has already ended ignores the event.
    SetEvent(work.release);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(work.created);
    CloseHandle(work.release);
  }
}

}  // namespace
}  // namespace stub
