/*
 * Checks the agent's state record and the functions that act on it: the defaults of a fresh
 * AgentState, how ApplyStartDelay turns a delay into the timer counter, how AgentControl answers
 * each control code, and how BasicAgentTick counts and ends the agent. MemorySettings stands in
 * for the settings store: it answers reads from a map and logs every write as text, so each case
 * can compare exactly what reached the settings. StateText flattens the six counters into one
 * string, so a single comparison covers the whole state and a mismatch shows every field at once.
 */
#include <gtest/gtest.h>

#include <map>

#include "update/AgentState.h"

using namespace stub;

namespace {
// Settings kept in memory; every write is recorded as "name=value".
class MemorySettings : public AgentSettingsAccess {
 public:
  // ProbeSecondsLast lies above the int32 range, so code 10 shows that only its low 32 bits come
  // back. The other values are the answers that codes 4 to 11 read back.
  std::map<std::string, int64_t> values = {
      {"VersionOriginal", 5},        {"VersionNew", 6},      {"ProbeSecondsInterval", 3600},
      {"ReAskSecondsInterval", 86400}, {"ProbeSecondsLast", 3974450587LL}, {"ReAskSecondsLast", -2},
  };
  // Each write appends "name=value " with a trailing space, so an empty string means nothing was
  // written.
  std::string writes;
  int32_t VersionOriginal() override { return int32_t(values["VersionOriginal"]); }
  int32_t VersionNew() override { return int32_t(values["VersionNew"]); }
  int64_t ProbeSecondsInterval() override { return values["ProbeSecondsInterval"]; }
  int64_t ReAskSecondsInterval() override { return values["ReAskSecondsInterval"]; }
  int64_t ProbeSecondsLast() override { return values["ProbeSecondsLast"]; }
  int64_t ReAskSecondsLast() override { return values["ReAskSecondsLast"]; }
  void WriteProbeSecondsInterval(int64_t v) override { Record("ProbeSecondsInterval", v); }
  void WriteReAskSecondsInterval(int64_t v) override { Record("ReAskSecondsInterval", v); }
  void WriteProbeSecondsLast(int64_t v) override { Record("ProbeSecondsLast", v); }
  void WriteReAskSecondsLast(int64_t v) override { Record("ReAskSecondsLast", v); }
  // Slot writes are logged under the slot number, not the control code, which lets the cases show
  // that codes 20 to 25 reach slots 0, 1, 3, 5, 6 and 7.
  void SetOverrideSlot(int slot, int64_t v) override { Record("slot" + std::to_string(slot), v); }

 private:
  // Stores the value as well as logging it, so a read after a write sees the new value.
  void Record(const std::string& name, int64_t v) {
    values[name] = v;
    writes += name + "=" + std::to_string(v) + " ";
  }
};

// Leaves out the busy, probeEnabled and listener fields, which InitialValues checks on their own.
std::string StateText(const AgentState& s) {
  return "count=" + std::to_string(s.autoUpdateTimerCount) + " force=" + std::to_string(s.forceShot) +
         " interactive=" + std::to_string(s.interactiveCheck) + " shutdown=" + std::to_string(s.shutDownTicks) +
         " justInfo=" + std::to_string(s.justDownloadInfoFile) + " activity=" + std::to_string(s.agentActivity);
}
}  // namespace

TEST(AgentState, InitialValues) {
  AgentState s;
  EXPECT_EQ(StateText(s), "count=-3 force=0 interactive=0 shutdown=-1 justInfo=0 activity=0");
  EXPECT_FALSE(s.busy);
  EXPECT_TRUE(s.probeEnabled);
  EXPECT_EQ(s.listenerWindow, 0u);
  EXPECT_EQ(s.listenerMessage, 0u);
}

TEST(AgentState, StartDelay) {
  // A positive delay becomes its negation, zero stays zero, and a negative delay leaves the
  // default -3; for example, 30 gives -30.
  struct Case { int64_t sleepX; int32_t want; } cases[] = {
      {-1, -3}, {0, 0}, {30, -30}, {-5, -3},
      {2147483647, -2147483647},
      // Longer delays than the counter holds keep the longest one it can, never
      // a count that wraps round to an early (or immediate) check.
      {2147483648LL, INT32_MIN}, {3000000000LL, INT32_MIN}, {4294967296LL, INT32_MIN}, {INT64_MAX, INT32_MIN},
  };
  for (const auto& c : cases) {
    AgentState s;
    ApplyStartDelay(s, c.sleepX);
    EXPECT_EQ(s.autoUpdateTimerCount, c.want) << c.sleepX;
  }
}

// Each case starts from a fresh state and fresh settings. Codes 4 to 11 return a setting, 12 to 15
// write one, 20 to 25 write an override slot, and 30 to 32 change only the state.
TEST(AgentState, ControlCodes) {
  struct Case {
    int32_t code, value, result;
    std::string writes;  // what reached the settings
    std::string state;   // the state afterwards, from the initial one
  } cases[] = {
      {4, 0, 5, "", ""},
      {5, 0, 6, "", ""},
      {7, 0, 0, "", ""},
      {8, 0, 3600, "", ""},
      {9, 0, 86400, "", ""},
      {10, 0, int32_t(3974450587LL & 0xFFFFFFFF), "", ""},  // the low 32 bits
      {11, 0, -2, "", ""},
      {12, -1, 0, "ProbeSecondsInterval=-1 ", ""},
      {13, 600, 0, "ReAskSecondsInterval=600 ", ""},
      {14, 1000, 0, "ProbeSecondsLast=1000 ", ""},
      {15, 2000, 0, "ReAskSecondsLast=2000 ", ""},
      {20, 1, 0, "slot0=1 ", ""},
      {21, 0, 0, "slot1=0 ", ""},
      {22, 0x1FF, 0, "slot3=511 ", ""},  // the slot keeps the low byte itself
      {23, 1, 0, "slot5=1 ", ""},
      {24, 1, 0, "slot6=1 ", ""},
      {25, 255, 0, "slot7=255 ", ""},
      {30, 2, 0, "", "count=-3 force=0 interactive=0 shutdown=2 justInfo=0 activity=0"},
      {31, 1, 0, "", "count=1 force=1 interactive=0 shutdown=-1 justInfo=0 activity=0"},
      {31, 2, 0, "", "count=1 force=1 interactive=2 shutdown=-1 justInfo=0 activity=0"},
      {32, 0, 0, "", "count=-3 force=0 interactive=0 shutdown=-1 justInfo=1 activity=0"},
  };
  // Cases with an empty state string expect this text, which is the state of a fresh AgentState.
  const std::string initial = StateText(AgentState{});
  for (const auto& c : cases) {
    AgentState s;
    MemorySettings settings;
    EXPECT_EQ(AgentControl(s, settings, c.code, c.value), c.result) << c.code;
    EXPECT_EQ(settings.writes, c.writes) << c.code;
    EXPECT_EQ(StateText(s), c.state.empty() ? initial : c.state) << c.code;
  }
}

TEST(AgentState, CodesOutsideTheTableChangeNothing) {
  // These are the codes in the gaps around the table. Activity is set to 2 and the value to 7, so
  // any change to either, or a nonzero answer, would show.
  for (int32_t code : {-1, 0, 1, 2, 3, 6, 16, 17, 18, 19, 26, 27, 28, 29, 33, 99, 0x7FFFFFFF}) {
    AgentState s;
    s.agentActivity = 2;
    MemorySettings settings;
    EXPECT_EQ(AgentControl(s, settings, code, 7), 0) << code;
    EXPECT_EQ(settings.writes, "") << code;
    EXPECT_EQ(StateText(s), "count=-3 force=0 interactive=0 shutdown=-1 justInfo=0 activity=2") << code;
  }
}

TEST(AgentState, PerformUpdateCycleRaisesTheCount) {
  // A count below 1 becomes 1, so -3 and 0 both give 1, while a count already at 1 or above is
  // kept, as 57 shows.
  struct Case { int32_t before, after; } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {57, 57}};
  for (const auto& c : cases) {
    AgentState s;
    s.autoUpdateTimerCount = c.before;
    MemorySettings settings;
    AgentControl(s, settings, kAgentPerformUpdateCycle, 2);
    EXPECT_EQ(s.autoUpdateTimerCount, c.after) << c.before;
  }
  AgentState s;
  s.agentActivity = 3;
  MemorySettings settings;
  // Code 7 answers with agentActivity.
  EXPECT_EQ(AgentControl(s, settings, 7, 0), 3);
}

TEST(AgentState, BasicTickCountsAndShutsDown) {
  AgentState s;
  // Each tick adds one: four ticks take the count from -3 through -2, -1 and 0 to 1, and none of
  // them ends the agent.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(BasicAgentTick(s));
  EXPECT_EQ(s.autoUpdateTimerCount, 1);
  EXPECT_EQ(s.shutDownTicks, -1);  // no limit stays no limit
  // At INT32_MAX the count stays put instead of wrapping round to a negative value.
  s.autoUpdateTimerCount = INT32_MAX;
  BasicAgentTick(s);
  EXPECT_EQ(s.autoUpdateTimerCount, INT32_MAX);

  // wm_ShutDown with 2: the tick that finds 2 makes it 1, the next 0, the one after ends the agent.
  AgentState d;
  d.shutDownTicks = 2;
  EXPECT_FALSE(BasicAgentTick(d));
  EXPECT_EQ(d.shutDownTicks, 1);
  EXPECT_FALSE(BasicAgentTick(d));
  EXPECT_EQ(d.shutDownTicks, 0);
  EXPECT_TRUE(BasicAgentTick(d));
  EXPECT_EQ(d.shutDownTicks, -1);
  EXPECT_FALSE(BasicAgentTick(d));
}
