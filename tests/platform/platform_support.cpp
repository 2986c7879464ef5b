/*
 * Implements the helpers declared in platform_support.h: paths beside the running test program,
 * self-removing temp folders, file reads and writes, message-only windows and started processes.
 * TempDir makes a uniquely numbered folder when built and deletes it with its contents when
 * destroyed; the other helpers are independent free functions.
 */
#include "platform_support.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include "util/Files.win.h"

namespace test {

std::string TestsFolder() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // With no backslash in the path, npos + 1 wraps to 0 and the result is empty.
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string BesideTests(const std::string& name) { return TestsFolder() + name; }

TempDir::TempDir() {
  char temp[MAX_PATH] = {0};
  GetTempPathA(MAX_PATH, temp);
  // A new folder each time: Wine reuses process ids, and a run that was cut
  // short leaves its folders behind.
  static unsigned counter = 0;
  // Names run stubtest_<pid>_1, _2 and so on; the loop tries the next number only while the folder
  // already exists, and stops on success or on any other failure.
  do {
    path_ = std::string(temp) + "stubtest_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
  } while (!CreateDirectoryA(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

TempDir::~TempDir() {
  // The shell's delete takes a list ended by two NULs: the added '\0' plus the string's own
  // terminator.
  std::string from = path_ + std::string(1, '\0');
  SHFILEOPSTRUCTA op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationA(&op);
}

std::string ReadWhole(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

std::string Slurp(const std::string& path) {
  std::string text;
  stub::ReadFileText(path, 0, text);
  return text;
}

void Put(const std::string& path, const std::string& content) {
  ASSERT_TRUE(stub::WriteTextFile(path, content, 0, false)) << path;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

HWND MessageOnlyWindow(const char* className, WNDPROC procedure) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  // HWND_MESSAGE as the parent makes the window message-only, so it is never shown.
  return CreateWindowA(className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

bool RunAndWait(const std::string& commandLine, DWORD timeoutMs, DWORD* exitCode) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = commandLine;
  // CreateProcessA takes a writable command line, hence the copy.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  bool ended = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
  // A process still running at the time-out is ended with code 99, and the call then returns
  // false.
  if (!ended) TerminateProcess(pi.hProcess, 99);
  if (exitCode) GetExitCodeProcess(pi.hProcess, exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ended;
}

}  // namespace test
