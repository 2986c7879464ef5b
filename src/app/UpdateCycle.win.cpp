// One update of the installed product: the questions, the package download,
// the product's shut-down, the setup run and the product's restart.
#include "app/UpdateCycle.win.h"

#include <windows.h>

#include "app/AgentBoxes.win.h"
#include "app/AgentDownload.win.h"
#include "app/StubMain.win.h"
#include "app/StubSetup.win.h"
#include "env/PathVariables.win.h"
#include "env/ShellFolders.win.h"
#include "env/Trace.win.h"
#include "package/TGFileInfo.h"
#include "update/AgentState.win.h"
#include "update/Settings.win.h"
#include "update/UpdateSource.h"
#include "util/Clock.win.h"
#include "util/DebugOut.win.h"
#include "util/Files.h"
#include "util/PackedText.h"
#include "util/Process.win.h"
#include "util/Text.h"

namespace stub {

namespace {

// The agent's listener events around the package download and the setup run.
constexpr int32_t kPackageFetchEvent = 41;
// Each of the two events goes to the listener with 1 as its phase begins and 2 once it ends,
// whether or not the phase succeeded.
constexpr int32_t kSetupRunEvent = 42;

// Said when the information file has no text to ask the user to close the product.
constexpr PackedTextKey kCloseProductFallback = "Please close PROG_NAME now, so that its update can be installed.";

// Numbered steps 4 to 13 mark the cycle's progress in the debug channel, so the last number traced
// shows where a cycle stopped.
void CycleLine(int step) { DebugProcessLine(PackedPattern("==== PerformAutoUpdate-%d ===="), step); }

// The downloaded package, deleted however the cycle ends. Only a file the
// download stored is ever deleted: a name refused before any transfer may
// well be an existing file of someone else.
class DownloadedPackage {
 public:
  DownloadedPackage() = default;
  DownloadedPackage(const DownloadedPackage&) = delete;
  DownloadedPackage& operator=(const DownloadedPackage&) = delete;
  // Deleting in the destructor means every early return in RunCycle, such as a refused install
  // question or a failed fetch, still removes the downloaded file.
  ~DownloadedPackage() { Delete(); }
  void Keep(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }
  // Clearing the path makes a second Delete, or the destructor after an explicit Delete, do
  // nothing; a failed DeleteFileA is not retried.
  void Delete() {
    if (!path_.empty()) DeleteFileA(path_.c_str());
    path_.clear();
  }

 private:
  std::string path_;
};

// Shows the prompt; false when the user said No.
bool Confirm(Prompt prompt, const std::string& text, const OriginalSettings& original, int64_t pauseMs) {
  // No prompt counts as Yes and skips the pause; a notice also counts as Yes, and only a question
  // can return No.
  if (prompt == Prompt::kNone) return true;
  bool yes = true;
  if (prompt == Prompt::kNotice) {
    AgentWarning(2, text, original);
  } else {
    yes = AgentYesNo(0, text, original);
  }
  WaitWithMessages(50, pauseMs);
  return yes;
}

// Both flags feed RestartDue: the product is restarted only according to whether it ran before the
// shut-down and still runs after it.
struct ShutDownResult {
  bool wasRunning = false;
  bool runningNow = false;
};

// Brings the product to an end as `method` says and waits for it.
ShutDownResult ShutDownProduct(const std::string& product, const std::string& method,
                               const OriginalSettings& original) {
  const ShutDownPlan plan = PlanShutDown(method, !product.empty());
  ShutDownResult result;
  // An empty product path counts as not running, so both flags stay false and no program is looked
  // up.
  result.wasRunning = !product.empty() && IsProgramRunning(product);
  WriteTraceF(PackedPattern("Shut Down Process() - START  (%s)  Method: %s"), product.c_str(), method.c_str());
  if (plan.askUser) {
    std::string text = original.AutoUpdateTextOrEmpty(15);
    if (text.empty()) text = PackedText(kCloseProductFallback);
    text = ReplaceString(text, PackedText("PROG_NAME"), FileNamePart(product));
    DebugLine("s1=%s<", text.c_str());
    // The notice keeps coming back while the product still runs, so the cycle cannot go on until
    // the user has closed it.
    while (IsProgramRunning(product))
      AgentWarning(0, text, original);
  }
  CycleLine(8);
  switch (plan.action) {
    case ShutDownAction::kClose: CloseProgram(product, true); break;
    case ShutDownAction::kQuit: QuitProgram(product, true); break;
    case ShutDownAction::kTerminate: KillProgram(product, true); break;
    case ShutDownAction::kNothing: break;
  }
  if (plan.waitForEnd) WaitForProgramEnd(product, 0);
  CycleLine(9);
  WriteTrace(PackedText("Shut Down Process() - END"));
  // Checked again after the action and the wait, because a close or quit request may have been
  // ignored.
  result.runningNow = !product.empty() && IsProgramRunning(product);
  return result;
}

// The product's full path on this machine; empty when its variables cannot
// all be resolved to an absolute path (the trace says why).
std::string ProductPath(const OriginalSettings& original, const InfoSettings& info) {
  // The install folders must be set before expanding, or the product's path variables could not
  // resolve to this installation's folders.
  SetInstallDirs(original.TargetDir(), original.SharedDir(), original.AuxiliaryDir());
  const std::string product = ExpandPathVariables(info.RunningProcess(), "\\");
  // The trace is written only when a product was named but could not be resolved; an information
  // file naming none gives an empty path silently.
  if (product.empty() && !Trim(info.RunningProcess()).empty())
    WriteTraceF(PackedPattern("The product \"%s\" is left alone: its path is not known here"),
                info.RunningProcess().c_str());
  return product;
}

UpdateOutcome RunCycle() {
  AgentState& agent = Agent();
  const bool interactive = agent.interactiveCheck == 1;
  OriginalSettings original = OriginalFile();
  const InfoSettings info = InfoFile();
  const std::string url = info.DownloadURL_UPDATE();
  const std::string name = info.NameOfUpdateFile();
  // Without an address or file name the cycle ends before any question, listener event or
  // download.
  if (url.empty() || name.empty()) return UpdateOutcome::kNoRelease;
  CycleLine(5);

  const bool askInstall = info.RequestConfirmationBeforeInstall();
  const DownloadTexts texts{original.AutoUpdateTextOrEmpty(11), original.AutoUpdateTextOrEmpty(12),
                            original.AutoUpdateTextOrEmpty(13), original.AutoUpdateTextOrEmpty(18),
                            original.AutoUpdateTextOrEmpty(19)};
  const bool forceDownload = info.RequestConfirmationBeforeDownloadForce();
  if (!Confirm(QuestionPrompt(info.RequestConfirmationBeforeDownload(), forceDownload, interactive),
               DownloadQuestionText(texts, askInstall, forceDownload, info.ProgramName()), original, 500))
    return UpdateOutcome::kDeclined;

  CycleLine(6);
  agent.agentActivity = 2;
  NotifyListener(kPackageFetchEvent, 1);
  const DownloadResult fetch = FetchAgentFile(url, name, kUpdateDownload);
  DownloadedPackage package;
  // The file is kept for deletion once any content was stored, even when the fetch then failed, so
  // a partial download does not stay behind.
  if (fetch.gotContent || fetch.fetched)
    package.Keep(GetExeDir(true) + SourceAddressFor(url, name, agent.testMode, agent.testModeURL).name);
  NotifyListener(kPackageFetchEvent, 2);
  if (!fetch.fetched) return UpdateOutcome::kFailed;

  const bool forceInstall = info.RequestConfirmationBeforeInstallForce();
  // A forced install uses text 20 instead of text 14, and both get the product's name put in for
  // PROG_NAME.
  const std::string installText = ReplaceString(original.AutoUpdateTextOrEmpty(forceInstall ? 20 : 14),
                                                PackedText("PROG_NAME"), info.ProgramName());
  if (!Confirm(QuestionPrompt(askInstall, forceInstall, interactive), installText, original, 100))
    return UpdateOutcome::kDeclined;

  CycleLine(7);
  // The product is only stopped after the install was confirmed, so a refused install leaves it
  // running.
  const std::string product = ProductPath(original, info);
  const ShutDownResult shutDown = ShutDownProduct(product, info.ShutDownMethod(), original);
  const bool restart = RestartDue(info.RestartProcess(), shutDown.wasRunning, shutDown.runningNow);

  agent.agentActivity = 3;
  NotifyListener(kSetupRunEvent, 1);
  CycleLine(10);
  // The setup runs hidden when the information file asks for a background update, and it gets the
  // original information file's switch as its extra arguments.
  const bool installed = RunSetup(SetupTempFolder(), package.Path(), OwnPackage().AgentFileName(),
                                  OriginalInfoFileSwitch(InfoFilePath()), !info.BackgroundUpdate());
  // The temp folder goes right after the run, whatever its result, before the user is told
  // anything.
  RemoveSetupTempFolder();
  CycleLine(11);
  NotifyListener(kSetupRunEvent, 2);
  // The new version is recorded only after a completed installation, so a failed one is offered
  // again by a later check.
  if (installed) original.WriteVersionOriginal(info.VersionNew());
  package.Delete();

  // Starting at Yes lets a notice or no prompt still lead to the restart; only a No to the
  // question prevents it.
  bool answer = true;
  const std::string closing =
      ReplaceString(original.AutoUpdateTextOrEmpty(16), PackedText("PROG_NAME"), info.ProgramName());
  switch (ClosingPrompt(installed, info.InformFinish(), interactive, restart)) {
    case Prompt::kQuestion:
      // The question adds text 17 to the closing text.
      answer = AgentYesNo(1, closing + original.AutoUpdateTextOrEmpty(17), original);
      break;
    case Prompt::kNotice:
      AgentWarning(1, closing, original);
      break;
    case Prompt::kNone:
      break;
  }
  CycleLine(12);
  DebugLine(PackedPattern("%s %s >%s<"), BoolText(restart), BoolText(answer), product.c_str());
  if (restart && answer) {
    const bool started = StartProgram(product, QuotedProgramCommandLine(product));
    WriteTraceF(PackedPattern("Restart %s%s"), QuotedProgramCommandLine(product).c_str(),
                started ? "" : PackedText(": could not be started"));
  }
  // A declined question or missing release returns before this line; here the result depends only
  // on the setup run.
  return installed ? UpdateOutcome::kInstalled : UpdateOutcome::kFailed;
}

}  // namespace

UpdateOutcome PerformAutoUpdate() {
  WriteTrace(PackedText("PerformAutoUpdate() - START"));
  CycleLine(4);
  const UpdateOutcome outcome = RunCycle();
  CycleLine(13);
  // Result is TRUE only for an installed update; declined, failed and no-release cycles all trace
  // FALSE.
  WriteTraceF(PackedPattern("PerformAutoUpdate() - END    Result=%s"), BoolText(outcome == UpdateOutcome::kInstalled));
  return outcome;
}

}  // namespace stub
