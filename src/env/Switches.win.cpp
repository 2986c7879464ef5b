/*
 * Runs the switch rules over this process's own command line, pairing the system's raw line with
 * the program's path. Both are read again on every call.
 */
#include <windows.h>

#include "env/ShellFolders.win.h"
#include "env/Switches.win.h"

namespace stub {

// argument0 is the module's file path, not the line's first token, so cutting it off depends on
// the line naming the same file.
CommandLine OwnCommandLine() { return CommandLine{GetCommandLineA(), GetExePath()}; }

std::string ArgumentTail() { return ArgumentTail(OwnCommandLine()); }
std::string SwitchText(const char* name) { return SwitchText(OwnCommandLine(), name); }
int64_t SwitchInt(const char* name, int64_t fallback) { return SwitchInt(OwnCommandLine(), name, fallback); }
bool SwitchPresent(const char* name) { return SwitchPresent(OwnCommandLine(), name); }

}  // namespace stub
