// The agent control codes bound to the settings files of the running agent.
#include <windows.h>

#include "update/AgentState.win.h"
#include "update/Settings.win.h"

namespace stub {

namespace {

// Each call opens the files afresh, so values written by another process (or
// a moment ago) are what the codes read.
class ProcessSettings : public AgentSettingsAccess {
 public:
  int32_t VersionOriginal() override { return OriginalFile().VersionOriginal(); }
  int32_t VersionNew() override { return InfoFile().VersionNew(); }
  int64_t ProbeSecondsInterval() override { return OriginalFile().ProbeSecondsInterval(); }
  int64_t ReAskSecondsInterval() override { return OriginalFile().ReAskSecondsInterval(); }
  int64_t ProbeSecondsLast() override { return OriginalFile().ProbeSecondsLast(); }
  int64_t ReAskSecondsLast() override { return OriginalFile().ReAskSecondsLast(); }
  void WriteProbeSecondsInterval(int64_t seconds) override { OriginalFile().WriteProbeSecondsInterval(seconds); }
  void WriteReAskSecondsInterval(int64_t seconds) override { OriginalFile().WriteReAskSecondsInterval(seconds); }
  void WriteProbeSecondsLast(int64_t moment) override { OriginalFile().WriteProbeSecondsLast(moment); }
  void WriteReAskSecondsLast(int64_t moment) override { OriginalFile().WriteReAskSecondsLast(moment); }
  void SetOverrideSlot(int slot, int64_t value) override { stub::SetOverrideSlot(slot, value); }
};

}  // namespace

int32_t ProcessAgentControl(int32_t code, int32_t value) {
  ProcessSettings settings;
  return AgentControl(Agent(), settings, code, value);
}

}  // namespace stub
