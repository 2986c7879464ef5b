// The Windows-only part of TestMode.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "update/TestMode.h"

namespace stub {

// Reads the test-mode values into the agent's state when due; returns TestMode.
bool CheckTestMode(bool force);

}  // namespace stub
