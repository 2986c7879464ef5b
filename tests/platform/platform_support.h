// Helpers for the platform tests: temp folders, paths beside the test program,
// starting processes and waiting for them.
#pragma once

#include <windows.h>

#include <string>

namespace test {

// The folder holding the test program, with a trailing backslash.
std::string TestsFolder();
std::string BesideTests(const std::string& name);

// A fresh folder under the temp folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// The whole file, read with every sharing mode (so a file another process
// holds open can be read); empty when it cannot be opened.
std::string ReadWhole(const std::string& path);
// The file's text through the program's own reader; empty when unreadable.
std::string Slurp(const std::string& path);
// Writes a whole file through the program's own writer; a failure fails the test.
void Put(const std::string& path, const std::string& content);
// Whether anything (file or folder) exists at `path`.
bool Exists(const std::string& path);

// A message-only window of a class registered here with `procedure`.
HWND MessageOnlyWindow(const char* className, WNDPROC procedure);

// Starts a command line and waits up to `timeoutMs` for it to end.
bool RunAndWait(const std::string& commandLine, DWORD timeoutMs, DWORD* exitCode);

}  // namespace test
