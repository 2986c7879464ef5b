// The update agent's process-wide state: the tick counter and the requests
// that other programs make through the main window's private messages
// (wm_ShutDown, wm_LocalMsg, wm_AgentMsg), and the listener window that the
// agent tells about its progress.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

struct AgentState {
  bool busy = false;                  // a tick is being handled; ticks meanwhile do nothing
  int32_t autoUpdateTimerCount = -3;  // AutoUpdateTimerCount: checks only while above 0
  bool probeEnabled = true;           // ProbeEnabled
  bool forceShot = false;             // ForceShot: the next considered tick checks
  int32_t interactiveCheck = 0;       // InteractiveCheck: 0 none, 2 requested, 1 in this tick
  int32_t shutDownTicks = -1;         // ShutDownTicks: ticks left; negative means no limit
  bool justDownloadInfoFile = false;  // JustDownloadInfoFile: the next tick only fetches
  int32_t agentActivity = 0;          // AgentActivity: 0 idle, 1 checking, 2 fetching, 3 installing
  bool testMode = false;              // TestMode as last read
  std::string testModeURL;            // TestModeURL as last read
  uint32_t testModeReadTime = 0;      // tick count of the last test-mode read
  uintptr_t listenerWindow = 0;       // registered by wm_LocalMsg; 0 for none
  uint32_t listenerMessage = 0;       // message number posted to it; 0 for none
};

// The agent's one state, with the initial values above at program start.
AgentState& Agent();

// A start delay of "/SleepX=" seconds: the counter starts at minus the value
// when it is 0 or more (at most 2^31, the longest delay the counter holds); a
// negative value (the switch absent) keeps it.
void ApplyStartDelay(AgentState& state, int64_t sleepX);

// Control code 31 (AU_PerformUpdateCycle): the next tick runs a check; value
// 2 marks it as asked for by the user.
constexpr int32_t kAgentPerformUpdateCycle = 31;

// What the control codes read and write besides the agent's state: the
// settings files and the override slots.
class AgentSettingsAccess {
 public:
  virtual ~AgentSettingsAccess() = default;
  virtual int32_t VersionOriginal() = 0;
  virtual int32_t VersionNew() = 0;
  virtual int64_t ProbeSecondsInterval() = 0;
  virtual int64_t ReAskSecondsInterval() = 0;
  virtual int64_t ProbeSecondsLast() = 0;
  virtual int64_t ReAskSecondsLast() = 0;
  virtual void WriteProbeSecondsInterval(int64_t seconds) = 0;
  virtual void WriteReAskSecondsInterval(int64_t seconds) = 0;
  virtual void WriteProbeSecondsLast(int64_t moment) = 0;    // with its readable companion
  virtual void WriteReAskSecondsLast(int64_t moment) = 0;    // with its readable companion
  virtual void SetOverrideSlot(int slot, int64_t value) = 0;  // the low 8 bits of value
};

// One agent control code with its value (the wm_AgentMsg parameters); the
// result goes back to the sender. Getters give the low 32 bits; every other
// code gives 0, and codes outside the table change nothing.
int32_t AgentControl(AgentState& state, AgentSettingsAccess& settings, int32_t code, int32_t value);

// The agent's tick while no scheduling is plugged in: the shut-down
// countdown and the tick count. True when this tick ends the agent (it found
// ShutDownTicks at 0); a negative ShutDownTicks never ends it.
bool BasicAgentTick(AgentState& state);

}  // namespace stub
