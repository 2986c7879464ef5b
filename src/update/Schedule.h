// When the agent checks: the rules of its one-second tick over the agent's
// state, kept apart from the fetching and the boxes so they can be tested.
#pragma once

#include <cstdint>
#include <string>

#include "update/AgentState.h"

namespace stub {

// Outside test mode automatic checks are at least a minute apart, whatever
// the stored interval says (a value below -1 would otherwise check on every
// tick from every installed copy). In test mode every interval acts as 5 s.
constexpr int64_t kMinimumProbeSeconds = 60;
constexpr int64_t kTestModeProbeSeconds = 5;

// ShotTimeStatus results.
constexpr int kNoShot = 0;
constexpr int kShot = 1;
constexpr int kOnlyShotOfRun = 2;  // the one check of a run with interval 0

// Whether this tick checks, from the stored ProbeSecondsLast and
// ProbeSecondsInterval: -1 never by itself, 0 once per run, N every N
// seconds (at least kMinimumProbeSeconds outside test mode). ForceShot runs
// one whatever the timing, and is used up.
int ShotTimeStatus(AgentState& state, int64_t now, int64_t probeSecondsLast, int64_t probeSecondsInterval);

// What one tick does, decided at its start.
struct TickPlan {
  bool skip = false;           // a tick is already being handled
  bool fetchInfoOnly = false;  // control code 32 asked for the information file only
  bool quit = false;           // ShutDownTicks ran out: the agent ends after this tick
  bool considerCheck = false;  // the count is above 0: ask ShotTimeStatus
};
// Starts a tick: sets busy, takes a requested fetch, turns a requested
// interactive check into the running one (and makes the count positive),
// counts down ShutDownTicks and counts the tick.
TickPlan StartAgentTick(AgentState& state);
// Ends a tick: the interactive check is over, the agent idle and free.
void EndAgentTick(AgentState& state);

// The user is asked before a check that runs, when the user asked for it or
// override slot 0 holds exactly 1.
bool AskFirst(int status, int32_t interactiveCheck, uint8_t askBeforeCheckSlot);

// The box that ends a check the user asked for, when no release was dealt with.
enum class CheckResultBox {
  kNone,          // not asked for by the user, or the release was dealt with
  kNoConnection,  // the system reports no internet connection
  kFetchFailed,   // the information file was not fetched: the reason, never "nothing to do"
  kNothingToDo,   // fetched, and no release is due
};
CheckResultBox ResultBoxFor(bool interactive, bool done, bool fetched, bool testMode, bool connected);

// The reason shown for an information file that was not fetched: the
// transfer's error text when there is one; otherwise the source followed by
// `notFound` (folder source) or `unable` (web source), or by the note that the
// file is none when something else came.
std::string FetchFailureText(const std::string& errorText, const std::string& source, bool gotSomething,
                             const std::string& notFound, const std::string& unable);

}  // namespace stub
