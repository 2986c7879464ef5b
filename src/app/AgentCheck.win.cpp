// The agent's checks as its timer runs them.
#include "app/AgentCheck.win.h"

#include <windows.h>

#include "app/AgentBoxes.win.h"
#include "app/AgentDownload.win.h"
#include "app/AutoInform.win.h"
#include "app/MainWindow.win.h"
#include "app/StubMain.win.h"
#include "app/TransientCopy.win.h"
#include "app/UpdateCycle.win.h"
#include "app/WebSource.win.h"
#include "env/Trace.win.h"
#include "package/TGFileInfo.h"
#include "ui/MsgBox.win.h"
#include "update/AgentState.win.h"
#include "update/Eligibility.h"
#include "update/Settings.win.h"
#include "update/TestMode.win.h"
#include "util/Clock.win.h"
#include "util/CodeSize.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

namespace stub {

namespace {

// The agent's listener events around the information download.
constexpr int32_t kInfoFetchEvent = 40;

// How the cycle that took an eligible release ended.
enum class CycleOutcome {
  kNotRun,     // no cycle is there to take it: the release stays unrecorded
  kDealtWith,  // shown, or declined by the user
  kInstalled,  // installed: the agent restarts in its new version
  kFailed,     // download or install failed: the next check tries again
};

// Hands an eligible release to its cycle: the publisher's message, or the update.
CycleOutcome RunReleaseCycle(const InfoSettings& info) {
  // When the information file turns auto-inform on, the publisher's message replaces the update; a
  // false from PerformAutoInform counts as a failure, so the release is tried again.
  if (info.AutoInformOn())
    return PerformAutoInform(MainWindowHandle()) ? CycleOutcome::kDealtWith : CycleOutcome::kFailed;
  // kNoRelease falls through with kFailed, so a cycle that found nothing to install also leaves
  // the release unrecorded.
  switch (PerformAutoUpdate()) {
    case UpdateOutcome::kInstalled: return CycleOutcome::kInstalled;
    case UpdateOutcome::kDeclined: return CycleOutcome::kDealtWith;
    case UpdateOutcome::kNoRelease:
    case UpdateOutcome::kFailed: break;
  }
  return CycleOutcome::kFailed;
}

// The release counts as seen only once it was dealt with, so a failed
// download or install is tried again at the next check.
void RecordRelease(OriginalSettings& original, const InfoSettings& info) {
  // The time of this answer is written as well as the stamp the information file carries.
  original.WriteReAskSecondsLast(GetNowSeconds());
  original.WriteStamp(info.Stamp());
}

// The sizes of the update file in its folder and on the web.
class SourceSizes : public SizeProbe {
 public:
  // -1 marks a missing file, which an existing empty file of size 0 cannot be mistaken for.
  int64_t FolderFileSize(const std::string& path) const override {
    return FileExists(path) ? FileSizeByName(path) : -1;
  }
  bool InternetConnected() const override {
    std::string ignored;
    return WebConnected(ignored);
  }
  // Qualified with stub:: so the call reaches the free function and not this override of the same
  // name, which would call itself.
  int64_t WebFileSize(const std::string& address) const override { return stub::WebFileSize(address); }
};

// The fetch of a full check, between the same listener events 1 and 2, with no decision, no box
// and no probe time written.
void FetchInfoFileOnly() {
  DebugOut() << PackedText("-------------- JustDownloadInfoFile ---------------") << EndLine;
  NotifyListener(kInfoFetchEvent, 1);
  FetchAgentFile(OwnPackage().InfoURL(), OwnPackage().InfoFileName(), kInfoDownload);
  NotifyListener(kInfoFetchEvent, 2);
}

// The box that tells the user the result of a check that found nothing to offer.
void ShowCheckResult(const OriginalSettings& original, const DownloadResult& fetch, bool isInfoFile,
                     const Eligibility& eligibility) {
  const AgentState& agent = Agent();
  std::string connectionError;
  // The connection is tested anew here, and its error text is kept for the no-connection box.
  const bool connected = WebConnected(connectionError);
  DebugProcessLine(PackedPattern("TestMode=%s InternetConnected=%s"), BoolText(agent.testMode), BoolText(connected));
  // ResultBoxFor picks the box, or none, from whether an information file came, test mode and the
  // connection.
  switch (ResultBoxFor(true, false, isInfoFile, agent.testMode, connected)) {
    case CheckResultBox::kNone:
      break;
    case CheckResultBox::kNoConnection: {
      std::string text = original.AutoUpdateText(2);
      if (!connectionError.empty()) text.append("<P><P>").append(connectionError);
      AgentError(0, text, original);
      break;
    }
    case CheckResultBox::kFetchFailed: {
      const std::string text = FetchFailureText(fetch.errorText, fetch.source, fetch.gotContent,
                                                original.AutoUpdateText(4), original.AutoUpdateText(5));
      WriteTraceF(PackedPattern("ERROR: %s"), text.c_str());
      AgentError(0, text, original);
      break;
    }
    case CheckResultBox::kNothingToDo: {
      std::string text = original.AutoUpdateText(21);
      // In developer mode the eligibility code and text follow, so the reason nothing was offered
      // can be read in the box.
      if (DeveloperMode())
        text += Format(PackedPattern("<P><P>(%d - %s)   "), eligibility.code, eligibility.text.c_str());
      AgentWarning(1, text, original);
      break;
    }
  }
}

}  // namespace

void AskBeforeShot(int& status) {
  const AgentState& agent = Agent();
  const OriginalSettings original = OriginalFile();
  const bool testMode = CheckTestMode(true);
  const std::string address = testMode ? agent.testModeURL : OwnPackage().InfoURL();
  std::string where = original.AutoUpdateTextOrEmpty(23);
  if (address.size() < 2 || address[1] == ':') where.clear();
  std::string note = PackedText("<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!");
  // The note stays only while test mode is on.
  if (!CheckTestMode(true)) note.clear();
  const std::string text =
      ReplaceString(original.AutoUpdateTextOrEmpty(22) + where + original.AutoUpdateTextOrEmpty(24) + note,
                    PackedText("PROG_NAME"), original.ProgramName());
  // Any answer but Yes sets kNoShot; Yes leaves the caller's status as it was.
  if (!AgentYesNo(1, text, original)) status = kNoShot;
}

STUB_OWN_FRAME void PerformShot() {
  AgentState& agent = Agent();
  DebugProcessLine(PackedPattern("Fire  %s"), SecondsDateText(GetNowSeconds()).c_str());
  CheckTestMode(true);
  bool done = false;

  agent.agentActivity = 1;
  NotifyListener(kInfoFetchEvent, 1);
  // FetchAgentFile stores whatever content came for the information file beside the program, even
  // when it turns out unusable.
  const DownloadResult fetch = FetchAgentFile(OwnPackage().InfoURL(), OwnPackage().InfoFileName(), kInfoDownload);
  NotifyListener(kInfoFetchEvent, 2);

  OriginalSettings original = OriginalFile();
  // The probe time is written whether or not the fetch succeeded, so a failed fetch still counts
  // for the interval ShotTimeStatus checks on later ticks.
  original.WriteProbeSecondsLast(GetNowSeconds());

  const InfoSettings info = InfoFile();
  // A fetch alone is not enough: the content must also be recognised as an information file, and
  // one that is not is traced as an error.
  const bool isInfoFile = fetch.fetched && IsInformationFile(info);
  if (fetch.fetched && !isInfoFile)
    WriteTraceF(PackedPattern("ERROR: no information file came from %s"), fetch.source.c_str());
  CheckContext context;
  context.now = GetNowSeconds();
  context.interactive = agent.interactiveCheck == 1;
  context.testMode = agent.testMode;
  context.testModeURL = agent.testModeURL;
  context.ownFileNames = OwnAgentFileNames();
  // SourceSizes is the probe through which the decision asks the update file's size in its folder
  // and on the web, and whether the internet is reachable.
  const Eligibility eligibility = GetOkToPerformAU(isInfoFile, original, info, context, SourceSizes());
  DebugProcessLine(PackedPattern("GetOkToPerformAU=%d"), eligibility.code);
  for (const std::string& note : eligibility.notes) WriteTrace(note);
  WriteTraceF(PackedPattern("GetOkToPerformAU = %d - %s"), eligibility.code, eligibility.text.c_str());

  if (eligibility.ok()) {
    DebugProcessLine(PackedPattern("==== PerformShot-1 ===="));
    done = true;
    const CycleOutcome outcome = RunReleaseCycle(info);
    // Only a release that was shown, declined or installed is recorded; after a failure it is
    // offered again at the next check.
    if (outcome == CycleOutcome::kDealtWith || outcome == CycleOutcome::kInstalled) RecordRelease(original, info);
    // The record is written before the restart into the new version.
    if (outcome == CycleOutcome::kInstalled) ReStartAutoUpdateExe();
    DebugProcessLine(PackedPattern("==== PerformShot-2 ===="));
  }

  // Only a check the user asked for ends visibly: after a wait that keeps dispatching messages,
  // the window is hidden and, when no cycle ran, a box says why.
  if (agent.interactiveCheck == 1) {
    WaitWithMessages(50, 1000);
    // The window was the owner of the download's progress.
    if (HWND window = MainWindowHandle()) ShowWindow(window, SW_HIDE);
    if (!done) ShowCheckResult(original, fetch, isInfoFile, eligibility);
  }
}

void AgentTimerTick() {
  AgentState& agent = Agent();
  const TickPlan plan = StartAgentTick(agent);
  if (plan.skip) return;
  // A tick that only fetches the information file still ends with EndAgentTick; only a skipped
  // tick returns without it.
  if (plan.fetchInfoOnly) {
    FetchInfoFileOnly();
    EndAgentTick(agent);
    return;
  }
  const OriginalSettings original = OriginalFile();
  // The font is set before any box of this tick can appear.
  SetMsgBoxFont(original.FontName(), original.FontSize(), original.CharSet());
  // PostQuitMessage only posts the quit; the rest of this tick, a check included, still runs
  // first.
  if (plan.quit) PostQuitMessage(0);
  DebugProcessLine(PackedPattern("AutoUpdateTimerCount=%d"), agent.autoUpdateTimerCount);

  if (plan.considerCheck) {
    CheckTestMode(false);
    int status = ShotTimeStatus(agent, GetNowSeconds(), original.ProbeSecondsLast(), original.ProbeSecondsInterval());
    DebugProcessLine(PackedPattern("ShotTimeStatus=%d"), status);
    // kOnlyShotOfRun turns probing off for the rest of the run, though this tick still checks.
    if (status == kOnlyShotOfRun) agent.probeEnabled = false;
    if (AskFirst(status, agent.interactiveCheck, GetOverrideSlot(kSlotAskBeforeCheck))) AskBeforeShot(status);
    // AskBeforeShot may have lowered the status to kNoShot, which then runs no check.
    if (status > kNoShot) PerformShot();
  }
  EndAgentTick(agent);
}

}  // namespace stub
