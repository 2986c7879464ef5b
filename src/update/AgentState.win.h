// The Windows-only part of AgentState.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "update/AgentState.h"

namespace stub {

// AgentControl on the process's agent state, the settings files beside the
// running program and the process's override slots.
int32_t ProcessAgentControl(int32_t code, int32_t value);
// Posts the listener message with `code` and `value` to the listener window,
// when both are registered (non-zero).
void NotifyListener(int32_t code, int32_t value);

}  // namespace stub
