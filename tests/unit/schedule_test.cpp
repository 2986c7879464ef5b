/*
 * Tests the update agent's timing: when a check is due, which timer ticks consider one, how a
 * requested check and a shutdown pass through the ticks, when the user is asked first, and which
 * result box and failure text follow a check. Each scenario starts from a fresh AgentState, with
 * StartAgentTick and EndAgentTick called in pairs. NoSettings lets AgentControl run with all
 * stored values zero and writes discarded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "update/Schedule.h"
#include "update/Settings.h"

using namespace stub;

namespace {

TEST(Schedule, ShotTimeStatusFollowsTheStoredInterval) {
  // A forced check returns kShot and is cleared. A positive interval is due once now reaches last
  // + interval, but never within 60 s of last. 0 gives kOnlyShotOfRun only while probeEnabled, -1
  // never fires on its own, and -5 acts as a one-minute interval. Test mode turns 86400 and the
  // minute into 5 s. In the INT64_MAX row, last + interval must not count as reached.
  struct Case {
    const char* what;
    bool probeEnabled, forceShot, testMode;
    int64_t now, last, interval;
    int status;
  } cases[] = {
      {"due at last + interval", true, false, false, 4600, 1000, 3600, kShot},
      {"not yet", true, false, false, 4599, 1000, 3600, kNoShot},
      {"0: the one check of the run", true, false, false, 5000, 1000, 0, kOnlyShotOfRun},
      {"0: not within a minute of the last", true, false, false, 1059, 1000, 0, kNoShot},
      {"0: after that check, none", false, false, false, 9000, 1000, 0, kNoShot},
      {"-1: never by itself", true, false, false, 99999, 0, -1, kNoShot},
      {"-1: forced", true, true, false, 99999, 0, -1, kShot},
      {"forced although disabled and not due", false, true, false, 1001, 1000, 3600, kShot},
      {"-5: at most once a minute", true, false, false, 1059, 1000, -5, kNoShot},
      {"-5: a minute on", true, false, false, 1060, 1000, -5, kShot},
      {"10: at most once a minute", true, false, false, 1030, 1000, 10, kNoShot},
      {"test mode: 86400 acts as 5", true, false, true, 1005, 1000, 86400, kShot},
      {"test mode: within 5 s", true, false, true, 1004, 1000, 86400, kNoShot},
      {"test mode: 0 still once", true, false, true, 1005, 1000, 0, kOnlyShotOfRun},
      {"test mode: -1 still never", true, false, true, 99999, 1000, -1, kNoShot},
      {"last moment at the limit", true, false, false, INT64_MAX, INT64_MAX - 1, 3600, kNoShot},
  };
  for (const Case& c : cases) {
    AgentState state;
    state.probeEnabled = c.probeEnabled;
    state.forceShot = c.forceShot;
    state.testMode = c.testMode;
    EXPECT_EQ(ShotTimeStatus(state, c.now, c.last, c.interval), c.status) << c.what;
    EXPECT_FALSE(state.forceShot) << c.what << ": the forced check is used up";
  }
}

// The counts of `ticks` ticks and the tick numbers (from 1) that consider a check.
std::vector<int> TicksThatConsider(AgentState& state, int ticks) {
  std::vector<int> considered;
  for (int tick = 1; tick <= ticks; ++tick) {
    const TickPlan plan = StartAgentTick(state);
    if (plan.considerCheck) considered.push_back(tick);
    // Every tick is closed before the next one starts, the same pairing the other tests use.
    EndAgentTick(state);
  }
  return considered;
}

TEST(Schedule, StartDelayDecidesTheFirstTickThatConsidersACheck) {
  // Without a delay (-1) the first consideration comes on tick 4; otherwise a delay of n gives
  // tick n + 1, so 0 gives 1 and 5 gives 6.
  struct Case { int64_t sleepX; int first; } cases[] = {{-1, 4}, {0, 1}, {5, 6}};
  for (const Case& c : cases) {
    AgentState state;
    ApplyStartDelay(state, c.sleepX);
    EXPECT_EQ(TicksThatConsider(state, 8).front(), c.first) << c.sleepX;
  }
}

// Code 31 needs no settings.
class NoSettings : public AgentSettingsAccess {
 public:
  int32_t VersionOriginal() override { return 0; }
  int32_t VersionNew() override { return 0; }
  int64_t ProbeSecondsInterval() override { return 0; }
  int64_t ReAskSecondsInterval() override { return 0; }
  int64_t ProbeSecondsLast() override { return 0; }
  int64_t ReAskSecondsLast() override { return 0; }
  void WriteProbeSecondsInterval(int64_t) override {}
  void WriteReAskSecondsInterval(int64_t) override {}
  void WriteProbeSecondsLast(int64_t) override {}
  void WriteReAskSecondsLast(int64_t) override {}
  void SetOverrideSlot(int, int64_t) override {}
};

TEST(Schedule, CheckRequestedDuringTheStartDelayRunsAtTheNextTick) {
  // Value 2 (asked for by the user) sets the count to 0 and then counts it.
  struct Case { int32_t value; int32_t interactiveInTick; int32_t count; } cases[] = {{2, 1, 1}, {1, 0, 2}};
  for (const Case& c : cases) {
    AgentState state;
    state.autoUpdateTimerCount = -2;
    NoSettings settings;
    AgentControl(state, settings, kAgentPerformUpdateCycle, c.value);
    const TickPlan plan = StartAgentTick(state);
    EXPECT_TRUE(plan.considerCheck) << c.value;
    EXPECT_EQ(state.interactiveCheck, c.interactiveInTick) << c.value;
    EXPECT_EQ(state.autoUpdateTimerCount, c.count) << c.value;
    EXPECT_EQ(ShotTimeStatus(state, 0, 1000000, -1), kShot) << c.value;
    // Only the user's request (value 2) makes the agent ask first.
    EXPECT_EQ(AskFirst(kShot, state.interactiveCheck, kNoOverride), c.value == 2);
    EndAgentTick(state);
    // EndAgentTick clears both the interactive mark and busy.
    EXPECT_EQ(state.interactiveCheck, 0);
    EXPECT_FALSE(state.busy);
  }
}

TEST(Schedule, TickPlans) {
  AgentState state;
  state.busy = true;
  EXPECT_TRUE(StartAgentTick(state).skip) << "a tick during a check does nothing";
  // The skipped tick leaves the count at the fresh value of -3.
  EXPECT_EQ(state.autoUpdateTimerCount, -3);

  state = AgentState();
  state.justDownloadInfoFile = true;
  state.shutDownTicks = 0;
  TickPlan plan = StartAgentTick(state);
  EXPECT_TRUE(plan.fetchInfoOnly);
  EXPECT_FALSE(plan.quit) << "a fetch-only tick neither counts nor counts down";
  EXPECT_EQ(state.autoUpdateTimerCount, -3);
  // One tick uses up the fetch-only request.
  EXPECT_FALSE(state.justDownloadInfoFile);
  EndAgentTick(state);

  // wm_ShutDown with 2: 2 -> 1, 1 -> 0, and the tick after ends the agent.
  state = AgentState();
  state.shutDownTicks = 2;
  std::vector<bool> quits;
  for (int i = 0; i < 3; ++i) {
    quits.push_back(StartAgentTick(state).quit);
    EndAgentTick(state);
  }
  EXPECT_EQ(quits, (std::vector<bool>{false, false, true}));
}

TEST(Schedule, AskFirstWhenTheUserAskedOrSlot0HoldsExactly1) {
  // Asking needs a check status (kShot or kOnlyShotOfRun) together with either a user request or
  // override slot 0 equal to 1. kNoShot never asks.
  struct Case { int status; int32_t interactive; uint8_t slot; bool ask; } cases[] = {
      {kShot, 1, kNoOverride, true}, {kShot, 0, 1, true}, {kOnlyShotOfRun, 0, 1, true},
      {kShot, 0, kNoOverride, false}, {kShot, 0, 2, false}, {kNoShot, 1, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AskFirst(c.status, c.interactive, c.slot), c.ask);
}

TEST(Schedule, AFailedFetchIsNeverNothingToDo) {
  using Box = CheckResultBox;
  // Fields, in order: interactive, done, fetched, testMode, connected. A non-interactive run or a
  // completed check shows no box, and a fetched file means nothing to do. Otherwise test mode or a
  // live connection means the fetch failed, and only a missing connection outside test mode is
  // reported as such.
  struct Case { bool interactive, done, fetched, testMode, connected; Box box; } cases[] = {
      {false, false, false, false, false, Box::kNone},
      {true, true, true, false, true, Box::kNone},
      {true, false, false, false, false, Box::kNoConnection},
      {true, false, true, false, false, Box::kNothingToDo},  // a folder source needs no connection
      {true, false, false, false, true, Box::kFetchFailed},
      {true, false, false, true, false, Box::kFetchFailed},  // test mode lacking the file
      {true, false, true, true, true, Box::kNothingToDo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultBoxFor(c.interactive, c.done, c.fetched, c.testMode, c.connected), c.box)
        << c.interactive << c.done << c.fetched << c.testMode << c.connected;
  }
  // A non-empty error text is shown alone. Otherwise the source is followed by "<P><P>" and a
  // reason: a fetched file that is no information file, the first given text for the folder
  // source, or the second for the web source.
  struct Reason { const char* error; const char* source; bool got; const char* text; } reasons[] = {
      {"HTTP 500", "http://h/Prod.info", false, "HTTP 500"},
      {"", "C:\\Rel\\Prod.info", false, "C:\\Rel\\Prod.info<P><P>File not Found!"},
      {"", "http://h/Prod.info", false, "http://h/Prod.info<P><P>Unable to Download File!"},
      {"", "http://h/Prod.info", true, "http://h/Prod.info<P><P>The file is no information file."},
  };
  for (const Reason& r : reasons) {
    EXPECT_EQ(FetchFailureText(r.error, r.source, r.got, "File not Found!", "Unable to Download File!"), r.text);
  }
}

}  // namespace
