/*
 * Posts progress codes to the listener window kept in the agent state, but only when both the
 * window and its message are set.
 */
#include <windows.h>

#include "update/AgentState.win.h"

namespace stub {

void NotifyListener(int32_t code, int32_t value) {
  const AgentState& state = Agent();
  if (state.listenerWindow == 0 || state.listenerMessage == 0) return;
  PostMessageA(reinterpret_cast<HWND>(state.listenerWindow), state.listenerMessage, WPARAM(code), LPARAM(value));
}

}  // namespace stub
