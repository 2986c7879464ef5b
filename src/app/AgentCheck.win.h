// The agent's checks as its timer runs them (Windows only).
#pragma once

#include "update/Schedule.h"

namespace stub {

// The agent's one-second tick: counts, honours ShutDownTicks, and runs a check
// when one is due (asking first when the user asked for it or slot 0 says so).
void AgentTimerTick();
// The question before a check; `status` becomes kNoShot when the user says No.
void AskBeforeShot(int& status);
// One check: fetch the information file, decide, hand an eligible release to
// its cycle, and in a check the user asked for show the result.
void PerformShot();

}  // namespace stub
