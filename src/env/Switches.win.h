// The Windows-only part of Switches.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "env/Switches.h"

namespace stub {

// The same over this process's own command line.
CommandLine OwnCommandLine();
std::string ArgumentTail();
std::string SwitchText(const char* name);
int64_t SwitchInt(const char* name, int64_t fallback);
bool SwitchPresent(const char* name);

}  // namespace stub
