// The program proper: reads its own package, picks its role and runs it.
#pragma once

#include <cstdint>

#include "package/TGFileInfo.win.h"

namespace stub {

// The package information of the program's own file, read at the start of
// StubMain; an empty one before that.
const TGFileInfo& OwnPackage();
// The own trailer's update-agent flag.
bool IsUpdateAgent();
// A transient copy of this package's agent runs (a window of its class exists).
bool X_ExeIsRunning();

// The code the process ends with: the install engine's after a setup run, else 0.
void SetProcessExitCode(uint32_t code);
uint32_t ProcessExitCode();

// The whole life of the process after the modules' start-up.
void StubMain();
// Picks the role from the trailer, the own file name, the switches and the
// single-instance test, and runs it.
void DoRunStubWin();

}  // namespace stub
