// Start-up and shut-down of the program's modules, and the program proper.
#pragma once

#include <windows.h>

namespace stub {

// Runs the start-up of every module, the program, then every module's end;
// returns the process exit code.
int ProgramMain(HINSTANCE instance, int showCommand);

}  // namespace stub
