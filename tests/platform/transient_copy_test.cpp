// Copies that remove themselves under Wine: the program copy stays writable,
// and the batch file run through the system's command interpreter deletes a
// program file once its process has ended, then the folder, then itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/TransientCopy.win.h"
#include "platform_support.h"
#include "util/Files.win.h"

using namespace stub;

namespace {

bool IsReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void MakeReadOnly(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY); }
void MakeWritable(const std::string& path) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

// Waits up to `ms` for `done` to hold, looking every 100 ms.
template <typename Done>
bool WaitUntil(Done done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    Sleep(100);
  }
  return true;
}

// A program running from `path` (a copy of the sleeper helper) for `ms` ms.
class RunningCopy {
 public:
  RunningCopy(const std::string& path, DWORD ms) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string line = "\"" + path + "\" \"\" " + std::to_string(ms);
    started_ = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process_);
  }
  ~RunningCopy() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  bool started() const { return started_; }
  bool Ended(DWORD ms) { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }

 private:
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};

}  // namespace

TEST(TransientCopy, CopyOfAReadOnlyProgramStaysDeletable) {
  test::TempDir dir;
  const std::string source = dir.Path("Prod.AutoUpdate.exe");
  ASSERT_TRUE(CopyFileA(test::BesideTests("proc_sleeper.exe").c_str(), source.c_str(), FALSE));
  MakeReadOnly(source);  // as on a CD
  const std::string copy = dir.Path("X_Prod.AutoUpdate.exe");

  struct Case { const char* what; bool staleReadOnlyCopy; } cases[] = {
      {"no earlier copy", false},
      {"a read-only copy left behind", true},
  };
  for (const auto& c : cases) {
    if (c.staleReadOnlyCopy) {
      ASSERT_TRUE(WriteTextFile(copy, "stale", 0, false));
      MakeReadOnly(copy);
    }
    EXPECT_TRUE(CopyProgramFile(source, copy)) << c.what;
    EXPECT_FALSE(IsReadOnly(copy)) << c.what;
    EXPECT_EQ(FileSizeByName(copy), FileSizeByName(source)) << c.what;
    EXPECT_TRUE(IsReadOnly(source)) << "the source is left as it was";
    EXPECT_TRUE(DeleteFileA(copy.c_str())) << c.what;
  }
  EXPECT_FALSE(CopyProgramFile(dir.Path("missing.exe"), copy));
  EXPECT_FALSE(CopyProgramFile(source, dir.Path("no such folder\\X_Prod.AutoUpdate.exe")));
  MakeWritable(source);
}

// The script runs while the program still runs: it must wait for the program
// to end, then delete it, the folder when asked and when empty, and itself.
TEST(TransientCopy, BatchFileDeletesTheEndedProgramItsFolderAndItself) {
  struct Case {
    const char* what;
    bool removeFolder;
    bool otherFileInFolder;
    bool folderGone;
  } cases[] = {
      {"copy in the temp folder of a setup", true, false, true},
      {"folder kept while something else lies in it", true, true, false},
      {"transient copy beside the agent", false, false, false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // Blanks in every path: the quotes in the script must keep them whole.
    const std::string folder = dir.Path("Setup Files 1");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string program = folder + "\\Y_My Setup.exe";
    ASSERT_TRUE(CopyProgramFile(test::BesideTests("proc_sleeper.exe"), program));
    if (c.otherFileInFolder) {
      ASSERT_TRUE(WriteTextFile(folder + "\\keep.txt", "keep", 0, false));
    }
    const std::string batch = dir.Path("del me _DEL_ME_.BAT");

    RunningCopy running(program, 1000);
    ASSERT_TRUE(running.started()) << c.what;
    // (The command interpreter echoes its waiting loop into the test's output.)
    ASSERT_TRUE(ScheduleFileDeletion(program, batch, c.removeFolder)) << c.what;

    ASSERT_TRUE(running.Ended(20000)) << c.what;
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(program) && !FileExists(batch); }, 15000))
        << c.what << ": program " << FileExists(program) << ", batch " << FileExists(batch);
    // The folder goes with the last line before the batch deletes itself.
    EXPECT_EQ(!DirectoryExists(folder), c.folderGone) << c.what;
    if (c.otherFileInFolder) {
      EXPECT_TRUE(FileExists(folder + "\\keep.txt")) << c.what;
    }
  }
}

TEST(TransientCopy, ScriptThatCannotBeWrittenStartsNothing) {
  test::TempDir dir;
  const std::string program = dir.Path("X_A.exe");
  ASSERT_TRUE(WriteTextFile(program, "x", 0, false));
  EXPECT_FALSE(ScheduleFileDeletion(program, dir.Path("missing folder\\_DEL_ME_.BAT"), false));
  Sleep(1000);
  EXPECT_TRUE(FileExists(program));
}

// On read-only media, or with a file kept open, the file never goes: the
// script gives up after its tries instead of running forever.
TEST(TransientCopy, BatchFileGivesUpOnAFileThatNeverGoes) {
  test::TempDir dir;
  const std::string program = dir.Path("Y_Stuck.exe");
  ASSERT_TRUE(WriteTextFile(program, "stuck", 0, false));
  MakeReadOnly(program);  // the interpreter's DEL leaves read-only files alone
  const std::string batch = dir.Path("_DEL_ME_.BAT");
  ASSERT_TRUE(ScheduleFileDeletion(program, batch, false, 2));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(batch); }, 30000)) << "the script still runs";
  EXPECT_TRUE(FileExists(program));
  MakeWritable(program);
}
