/*
 * Builds the running process's own command line and forwards each switch query to the CommandLine
 * overloads, so every call reads the process's line again.
 */
#include <windows.h>

#include "core/Switches.h"

namespace stub {

CommandLine OwnCommandLine() {
  char path[MAX_PATH + 1] = {0};
  // n is the length GetModuleFileNameA copied; a longer path is cut at MAX_PATH characters.
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return CommandLine{GetCommandLineA(), std::string(path, n)};
}

std::string ArgumentTail() { return ArgumentTail(OwnCommandLine()); }
std::string SwitchText(const std::string& name) { return SwitchText(OwnCommandLine(), name); }
int64_t SwitchInt(const std::string& name, int64_t fallback) { return SwitchInt(OwnCommandLine(), name, fallback); }
bool SwitchPresent(const std::string& name) { return SwitchPresent(OwnCommandLine(), name); }

}  // namespace stub
