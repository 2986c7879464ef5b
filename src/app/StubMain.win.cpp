#include "app/StubMain.win.h"

#include <windows.h>

#include <memory>

#include "app/AgentCheck.win.h"
#include "app/MainWindow.win.h"
#include "app/Roles.h"
#include "app/StubSetup.win.h"
#include "app/TransientCopy.win.h"
#include "env/ShellFolders.win.h"
#include "env/Switches.win.h"
#include "env/Trace.win.h"
#include "net/InetHTTP.win.h"
#include "update/AgentState.win.h"
#include "update/Settings.win.h"
#include "update/TestMode.win.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Process.win.h"
#include "util/SUB.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

namespace stub {

namespace {

std::unique_ptr<TGFileInfo> g_ownPackage;
bool g_isUpdateAgent = false;
uint32_t g_exitCode = 0;

bool ThisIs_Plain_AutoUpdate_Exe() {
  return g_isUpdateAgent && IsPlainAgentName(GetExePath(), OwnPackage().AgentFileName());
}

bool ThisIs_X_AutoUpdate_Exe() {
  return g_isUpdateAgent && IsTransientCopyName(GetExePath(), OwnPackage().AgentFileName());
}

// Runs the main window for this package: a setup's ticks start the setup, an
// agent's ticks drive the agent.
void RunMainWindow(const std::string& className) {
  MainWindowSetup setup = MainWindowSetupFor(OwnPackage(), className, SwitchInt(PackedText("/SleepX="), -1));
  setup.setupTick = StartSetup;
  setup.agentTick = AgentTimerTick;
  setup.removeSetupTempFolder = RemoveSetupTempFolder;
  setup.freeInternetLibrary = FreeInternetLibrary;
  // A CD copy keeps its second: the launcher it replaces must be gone from the disk.
  if (!IsUpdateAgent() && SetupShowsNoWindow() && !IsCdSpanCopy(SwitchInt(PackedText("/SpanCdLvl="), 1)))
    setup.firstTickMs = 0;
  RunMainWindow(setup);
}

// CD spanning, first start: the program moves off the disk so that the disk
// can be changed; the copy in the temp folder does the setup.
void RelaunchFromTemp() {
  const std::string ownPath = GetExePath();
  const std::string folder = SetupTempFolder();
  if (folder.empty()) return;
  const std::string copy = PathIn(folder, "Y_" + FileNamePart(ownPath));
  // Files on a CD are read-only; the copy must stay deletable by its batch file.
  if (!CopyProgramFile(ownPath, copy)) return;
  // Quoted: the temp folder may lie under a folder with blanks.
  LaunchHidden(Format(PackedPattern("\"%s\" %s"), copy.c_str(), CdRelaunchArguments(ArgumentTail(), ownPath).c_str()));
}

// A copy that a CD launcher of ours made: "Y_" + its name, in a setup folder
// that a run of ours made in the temp folder. Told at start, before this run
// makes or removes any folder. Only such a copy deletes itself and its folder
// at the end: a package started by hand with "/SpanCdLvl=2" stays.
bool IsOurCdCopy() {
  const std::string ownPath = GetExePath();
  return IsCdCopyPath(ownPath, GetTempDir(true)) && IsFolderLeftByOurRun(GetExeDir(false));
}

// A transient copy deletes itself only beside the plain agent that made it.
bool IsOurTransientCopy() { return FileExists(GetExeDir(true) + Trim(OwnPackage().AgentFileName())); }

// Forwards the plain agent's requests to the running transient copy.
bool HandleParamOK(bool xWasRunning) {
  WriteTrace(PackedText("HandleParamOK() --- Start"));
  const std::string xPath = TransientCopyPath(GetExePath());
  const bool copyExists = FileExists(xPath);
  bool applied = false;

  const int64_t stop = SwitchInt("/STOP=", -1);
  if (stop >= 0 && copyExists) {
    WriteTraceF(PackedPattern("PostProcessMessage(wm_ShutDown) to: %s"), xPath.c_str());
    PostProcessMessage(xPath, false, wm_ShutDown, uintptr_t(stop), 0);
    applied = true;
  }
  if (SwitchPresent(PackedText("/WM_MSG=")) && copyExists) {
    const std::string wrapped = Format(":%s:", SwitchText(PackedText("/WM_MSG=")).c_str());
    WriteTraceF(PackedPattern("PostProcessMessage(wm_LocalMsg) to: %s - %s"), xPath.c_str(), wrapped.c_str());
    PostProcessMessage(xPath, false, wm_LocalMsg, uintptr_t(SUB::GetItemInt(wrapped, 0, 0)),
                       intptr_t(SUB::GetItemInt(wrapped, 1, 0)));
    applied = true;
  }
  const int64_t test = SwitchInt("/TEST=", -1);
  if (test >= 0 && copyExists) {
    WriteTraceF(PackedPattern("PostProcessMessage(wm_AgentMsg) to: %s - AU_PerformUpdateCycle (%lld)"), xPath.c_str(),
                static_cast<long long>(test));
    PostProcessMessage(xPath, false, wm_AgentMsg, uintptr_t(kAgentPerformUpdateCycle), intptr_t(test));
    if (!xWasRunning && test > 0) PostProcessMessage(xPath, false, wm_ShutDown, 2, 0);
    applied = true;
  }
  if (SwitchPresent(PackedText("/TRANSIENTx="))) {
    ParseOverrideText(SwitchText(PackedText("/TRANSIENTx=")));
    applied = true;
  }
  WriteTrace(PackedText("HandleParamOK() --- End"));
  return applied;
}

}  // namespace

const TGFileInfo& OwnPackage() {
  static const TGFileInfo empty;
  return g_ownPackage ? *g_ownPackage : empty;
}

bool IsUpdateAgent() { return g_isUpdateAgent; }

bool X_ExeIsRunning() { return FindWindowA(TransientWindowClass(OwnPackage().AgentFileName()).c_str(), nullptr); }
void SetProcessExitCode(uint32_t code) { g_exitCode = code; }
uint32_t ProcessExitCode() { return g_exitCode; }

void DoRunStubWin() {
  WriteTrace(PackedText("DoRunStubWin() --- Start"));
  const std::string className = WindowClassNameFor(g_isUpdateAgent, GetExePath());
  const bool xWasRunning = X_ExeIsRunning();
  WriteTraceF(PackedPattern("X_ExeIsRunning=%s"), BoolText(xWasRunning));
  WriteTraceF(PackedPattern("ThisIs_Plain_AutoUpdate_Exe=%s"), BoolText(ThisIs_Plain_AutoUpdate_Exe()));
  WriteTraceF(PackedPattern("ThisIs_X_AutoUpdate_Exe=%s"), BoolText(ThisIs_X_AutoUpdate_Exe()));

  RoleInputs inputs;
  inputs.isUpdateAgent = g_isUpdateAgent;
  inputs.optionBits = OwnPackage().Trailer().OptionBits();
  inputs.ownPath = GetExePath();
  inputs.agentFileName = OwnPackage().AgentFileName();
  inputs.spanCdLevel = SwitchInt(PackedText("/SpanCdLvl="), 1);
  inputs.ownWindowExists = FindWindowA(className.c_str(), nullptr) != nullptr;

  switch (DecideRole(inputs)) {
    case Role::AlreadyRunning:
      break;
    case Role::PlainAgent:
      CreateAndRun_X_Exe();
      break;
    case Role::TransientCopy:
      // The overrides the plain agent hands on: after a restart, those the
      // previous copy had, which would otherwise be lost with it.
      if (SwitchPresent(PackedText("/TRANSIENTx="))) ParseOverrideText(SwitchText(PackedText("/TRANSIENTx=")));
      WriteTrace(PackedText("CheckTestMode"));
      CheckTestMode(true);
      WriteTrace("WinMain");
      RunMainWindow(className);
      if (IsOurTransientCopy()) {
        WriteTrace(PackedText("DeleteMySelf"));
        DeleteMySelf(false);
      }
      break;
    case Role::CdSpanLauncher:
      RelaunchFromTemp();
      break;
    case Role::SetupWindow: {
      const bool ourCdCopy = IsCdSpanCopy(inputs.spanCdLevel) && IsOurCdCopy();
      RunMainWindow(className);
      if (ourCdCopy) {
        // The launcher's mark goes first, or the folder would not be empty.
        RemoveRunFolderMark(GetExeDir(false));
        DeleteMySelf(true);
      }
      break;
    }
  }
  if (ThisIs_Plain_AutoUpdate_Exe()) HandleParamOK(xWasRunning);
  WriteTrace(PackedText("DoRunStubWin() --- End"));
}

void StubMain() {
  const std::string rawLine = GetCommandLineA();
  DebugProcessLine(PackedPattern("==== STUB START ====> %s<"), rawLine.c_str());

  g_ownPackage.reset(new TGFileInfo(GetExePath()));
  g_isUpdateAgent = g_ownPackage->IsUpdateAgent();
  SetTraceEnabled(g_isUpdateAgent && g_ownPackage->TraceOption());
  SetSettingsInfoFileName(g_ownPackage->InfoFileName());
  if (ThisIs_X_AutoUpdate_Exe()) SetTraceIndent(" X ");

  WriteTrace("");
  WriteTrace("");
  WriteTraceF(PackedPattern("=== START === %s"), GetExePath().c_str());
  WriteTraceF(PackedPattern("CommandLine=%s"), rawLine.c_str());
  WriteTraceF(PackedPattern("Agent Version=%s"), GetFileVersionText(GetExePath()).c_str());
  DebugProcessLine(PackedPattern("==== ThisIs_AutoUpdateProg=%s"), BoolText(g_isUpdateAgent));

  DoRunStubWin();

  g_ownPackage.reset();
  DebugProcessLine(PackedPattern("==== STUB END ====> %s<"), rawLine.c_str());
  DebugOut() << EndLine;
  WriteTraceF(PackedPattern("=== EXIT === %s"), GetExePath().c_str());
  WriteTrace("");
}

}  // namespace stub
