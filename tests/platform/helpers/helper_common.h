// Shared by the small programs the process tests start: reading arguments,
// announcing readiness and recording events in files the test reads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace helper {

// How long a helper lives at most, so that a failed test leaves no strays.
constexpr UINT kLifetimeMs = 120000;

// The arguments after the program's own name; quoted ones may hold blanks.
inline std::vector<std::string> Arguments() {
  std::vector<std::string> result;
  std::string current;
  bool quoted = false, any = false;
  for (const char* p = GetCommandLineA(); *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      any = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (any) result.push_back(current);
      current.clear();
      any = false;
    } else {
      current += *p;
      any = true;
    }
  }
  if (any) result.push_back(current);
  if (!result.empty()) result.erase(result.begin());
  return result;
}

inline bool HasSwitch(const std::vector<std::string>& arguments, const char* name) {
  for (const std::string& argument : arguments)
    if (lstrcmpiA(argument.c_str(), name) == 0) return true;
  return false;
}

// Appends a line to `path` (created when missing).
inline void AppendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Writes `text` to `path` whole: the file appears only with all of it in.
inline void Announce(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  const std::string temporary = path + ".tmp";
  DeleteFileA(temporary.c_str());
  AppendLine(temporary, text);
  MoveFileA(temporary.c_str(), path.c_str());
}

inline std::string HandleText(HWND window) { return std::to_string(reinterpret_cast<uintptr_t>(window)); }

}  // namespace helper
