/*
 * Owns the agent's single state object and the logic over it: the start delay, the control-code
 * switch and the basic tick. AgentControl touches settings only through AgentSettingsAccess, so
 * the same switch works against any implementation of that interface.
 */
#include "update/AgentState.h"

#include <algorithm>
#include <cstdint>

#include "util/CodeSize.h"

namespace stub {

AgentState& Agent() {
  static AgentState state;
  return ThroughPointer(state);
}

void ApplyStartDelay(AgentState& state, int64_t sleepX) {
  // A delay longer than the 32-bit counter can count down keeps the longest
  // one it can; cutting off the high bits could turn it into an early check.
  if (sleepX >= 0) state.autoUpdateTimerCount = int32_t(-std::min<int64_t>(sleepX, int64_t(INT32_MAX) + 1));
}

int32_t AgentControl(AgentState& state, AgentSettingsAccess& settings, int32_t code, int32_t value) {
  switch (code) {
    case 4: return settings.VersionOriginal();
    case 5: return settings.VersionNew();
    case 7: return state.agentActivity;
    // These casts keep only the low 32 bits of the 64-bit settings.
    case 8: return int32_t(settings.ProbeSecondsInterval());
    case 9: return int32_t(settings.ReAskSecondsInterval());
    case 10: return int32_t(settings.ProbeSecondsLast());
    case 11: return int32_t(settings.ReAskSecondsLast());
    case 12: settings.WriteProbeSecondsInterval(value); return 0;
    case 13: settings.WriteReAskSecondsInterval(value); return 0;
    case 14: settings.WriteProbeSecondsLast(value); return 0;
    case 15: settings.WriteReAskSecondsLast(value); return 0;
    case 20: settings.SetOverrideSlot(0, value); return 0;
    case 21: settings.SetOverrideSlot(1, value); return 0;
    case 22: settings.SetOverrideSlot(3, value); return 0;
    case 23: settings.SetOverrideSlot(5, value); return 0;
    case 24: settings.SetOverrideSlot(6, value); return 0;
    case 25: settings.SetOverrideSlot(7, value); return 0;
    case 30: state.shutDownTicks = value; return 0;
    case kAgentPerformUpdateCycle:
      state.forceShot = true;
      // Raising the counter to at least 1 lets the next tick check at once and cuts any remaining
      // start delay short.
      state.autoUpdateTimerCount = std::max(1, state.autoUpdateTimerCount);
      if (value == 2) state.interactiveCheck = 2;
      return 0;
    case 32: state.justDownloadInfoFile = true; return 0;
    default: return 0;
  }
}

bool BasicAgentTick(AgentState& state) {
  // The count is tested before the decrement: starting from 2, the third call returns true and
  // leaves -1, where counting stops.
  const bool ends = state.shutDownTicks == 0;
  if (state.shutDownTicks >= 0) --state.shutDownTicks;
  if (state.autoUpdateTimerCount < INT32_MAX) ++state.autoUpdateTimerCount;
  return ends;
}

}  // namespace stub
