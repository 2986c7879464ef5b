// The Windows-only part of Switches.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "env/Switches.h"

namespace stub {

// The same over this process's own command line.
CommandLine OwnCommandLine();
std::string ArgumentTail();
std::string SwitchText(const std::string& name);
int64_t SwitchInt(const std::string& name, int64_t fallback);
bool SwitchPresent(const std::string& name);

}  // namespace stub
