#include "app/StubSetup.win.h"

#include "app/MainWindow.win.h"
#include "app/SetupFailure.h"
#include "app/StubMain.win.h"
#include "env/ShellFolders.win.h"
#include "env/Switches.win.h"
#include "package/SetupCommand.h"
#include "package/TGFileInfo.win.h"
#include "package/UnPack.win.h"
#include "package/WebPackage.h"
#include "package/ZLibOpen.h"
#include "ui/MsgBox.win.h"
#include "update/Settings.win.h"
#include "util/Clock.win.h"
#include "util/CodeSize.h"
#include "util/DebugOut.win.h"
#include "util/ExitCodes.h"
#include "util/Files.win.h"
#include "util/Format.h"
#include "util/Handles.win.h"
#include "util/PackedText.h"
#include "util/PrivateFolder.win.h"
#include "util/Process.win.h"
#include "util/Registry.win.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

namespace stub {

namespace {

constexpr PackedTextKey kSpanDiskKey = "HKEY_CURRENT_USER\\Software\\Brellow\\Vireo\\SpanDisk";

std::string g_setupTempFolder;     // made on first use
std::string g_alternativeBase;     // empty, or e.g. "D:\TEMP"
std::string g_alternativeFolder;   // made on first use

// How long the removal of a temp folder tries again while the files of an
// engine that has just ended are still held.
constexpr uint32_t kHeldFilesLimitMs = 2000;

// The pauses that let a person see the window (before and after unpacking,
// after the engine started, before the setup ends), on the world's clock.
// Nobody looks at a setup that shows no window, so it goes straight on.
void PauseForViewer(SetupWorld& world, bool windowShown, const char* moment) {
  if (!windowShown) return;
  DebugProcessLine(PackedPattern("==== pause 1000 ms: %s"), moment);
  world.Wait(1000);
}

// Every folder a run makes for itself holds this file, so that a later run
// can tell a folder that an ended run of ours left from anything else there.
const char kRunFolderMark[] = "~stub.run";

// Makes `folder` for this run; true when this run created it. A folder that
// an ended run of ours left is removed first; anything else at the name (a
// link, a file, a folder of someone else) is left alone and the name not used.
bool MakeRunFolder(const std::string& folder) {
  if (IsFolderLeftByOurRun(folder)) DeleteTree(folder, true);
  if (!CreatePrivateFolder(folder)) return false;
  WriteTextFile(PathIn(folder, kRunFolderMark), "", 0, false);
  return true;
}

// A setup temp folder belongs to the process holding a mutex named after it;
// the mutex goes with the process, so a crashed setup's folder counts as stale.
// The mutex, or null when another process holds it.
HANDLE ClaimFolderName(const std::string& folderName) {
  std::string name = PackedText("Local\\stub.setup.") + UpperCaseAscii(folderName);
  KernelHandle mutex(CreateMutexA(nullptr, FALSE, name.c_str()));
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return nullptr;
  return mutex.release();
}

// What the extraction needs from the main window and the message box.
class WindowExtractUi : public ExtractUi {
 public:
  void Progress(int32_t kind, int32_t maximum, int32_t position, int32_t step) override {
    ProgressCallback(kind, 0, maximum, position, step, nullptr);
  }
  bool AskForDisk(const std::string& text, const std::string& caption, const std::string& buttons,
                  int32_t charset) override {
    return MsgOkCancel(0, text, caption, buttons, charset);
  }
};

// The world of a setup process: its main window, real boxes, the registry,
// the drives, the engine's process and WaitWithMessages.
class WindowSetupWorld : public SetupWorld {
 public:
  void ShowActivityBar() override { stub::ShowActivityBar(); }
  void SetStatusText(const std::string& text, const std::string& fontName, int32_t charset,
                     int32_t fontSize) override {
    stub::SetStatusText(text, fontName, charset, fontSize);
  }
  void ShowMainWindow(bool shown) override { ShowWindow(MainWindowHandle(), shown ? SW_SHOW : SW_HIDE); }
  ExtractUi& ExtractionUi() override { return extractUi_; }
  bool AskYesNo(const std::string& text, const std::string& caption, const std::string& buttons,
                int32_t charset) override {
    return MsgYesNo(0, text, caption, buttons, charset, 0);
  }
  void ShowError(const std::string& text, const std::string& caption, const std::string& buttons,
                 int32_t charset) override {
    MsgError(0, text, caption, buttons, charset);
  }
  bool ForcePrompt() override { return ReadRegString(PackedText(kSpanDiskKey), PackedText("ForcePrompt"), "0") == "1"; }
  double FreeBytes(const std::string& folder) override { return DiskFreeBytes(folder); }
  std::string RoomierTempFolder() override { return FindRoomierTempDrive() ? AltTempFolder() : std::string(); }
  bool StartEngine(const std::string& commandLine, bool shown) override {
    engine_ = StartProcess(nullptr, commandLine, shown, nullptr);
    return bool(engine_);
  }
  // The handle's signal is what counts: an engine may legitimately end with
  // the code the system reports for a running process (259).
  uint32_t WaitForEngine() override {
    WaitForObjectWithMessages(engine_.get(), INFINITE);
    DWORD code = kExitSetupFailed;
    GetExitCodeProcess(engine_.get(), &code);
    return code;
  }
  void WaitForEngineDialogs(const std::string& dialogClass) override {
    WaitWhileWindowExists(dialogClass, "");
  }
  void Wait(uint32_t milliseconds) override { WaitWithMessages(0, milliseconds); }

 private:
  WindowExtractUi extractUi_;
  KernelHandle engine_;
};

// The package's texts, as the setup run's pure helpers take them.
struct PackageWords {
  const TGFileInfo& info;
  std::string operator()(const char* key, const char* fallback) const { return info.LangString(key, fallback); }
};

bool TempSpaceSufficient(const std::string& folder, const TGFileInfo& info, SetupWorld& world) {
  return info.TempSpaceNeeded(folder) < world.FreeBytes(folder) && DirectoryExists(folder);
}

STUB_OWN_FRAME bool ConfirmTempSpace(const std::string& folder, const TGFileInfo& info, SetupWorld& world) {
  const int64_t needed = int64_t(info.TempSpaceNeeded(folder));
  const int64_t available = int64_t(world.FreeBytes(folder));
  const std::string question = TempSpaceQuestion(info.InformTempExtraction(), folder, needed, available, PackageWords{info});
  if (question.empty()) return true;
  return world.AskYesNo(question, info.LangString("Confirm", "Confirm"),
                        info.LangString("BtnText", PackedText(kDefaultButtonList)), info.Charset());
}

void DeleteShortcutIf(bool wanted, const std::string& path) {
  if (wanted && !path.empty() && FileExists(path)) DeleteFileA(path.c_str());
}

// Runs the engine of an extracted package.
STUB_OWN_FRAME SetupResult RunEngine(const EngineLaunch& launch, bool foreground, SetupWorld& world) {
  SetupResult result;
  const std::string commandLine = EngineCommandLine(launch);
  // The shortcut paths are read before the engine may replace the settings.
  const std::string startUpLink = OriginalFile().StartUpLink();
  const std::string checkLink = OriginalFile().CheckforNewUpdateLink();

  DebugProcessLine(PackedPattern("==== WinExec(Engine.exe) >>%s<<"), commandLine.c_str());
  const std::string atomName = CompletionAtomName(launch.threadTag);
  GlobalAddAtomA(atomName.c_str());

  const bool started = world.StartEngine(commandLine, foreground);
  world.ShowMainWindow(false);
  PauseForViewer(world, foreground, PackedText("engine started"));
  if (started) {
    result.exitCode = world.WaitForEngine();
    DebugProcessLine(PackedPattern("==== Engine.exe ended: %lu"), static_cast<unsigned long>(result.exitCode));
  } else {
    result.exitCode = kExitSetupFailed;
    DebugProcessLine(PackedPattern("==== the engine could not be started"));
  }
  world.WaitForEngineDialogs(EngineDialogClass(launch.threadTag));
  PauseForViewer(world, foreground, PackedText("engine ended"));

  // The engine deletes the atom when it completed; a leftover one goes now.
  result.completed = !GlobalAtom(GlobalFindAtomA(atomName.c_str()));
  if (result.completed) {
    InfoSettings info = InfoFile();
    DeleteShortcutIf(info.RemoveStartUpShortcut(), startUpLink);
    DeleteShortcutIf(info.RemoveCheckForNewUpdateShortcut(), checkLink);
  }
  return result;
}

// Tells why the setup ends without an engine: a box in the foreground; in a
// hidden setup nobody may be kept waiting, so the text goes to the debug channel.
void ReportFailure(const ExtractOutcome& outcome, const TGFileInfo& words, bool foreground, SetupWorld& world) {
  SaveState state;
  if (outcome.status == ExtractStatus::kSaveFailed) {
    state.fileSize = FileSizeByName(outcome.file);
    state.bytesFree = world.FreeBytes(outcome.file);
  }
  const std::string text = FailureText(outcome, PackageWords{words}, state);
  if (text.empty()) return;
  if (foreground) {
    world.ShowError(text, words.LangString("Error", "Error"),
                    words.LangString("BtnText", PackedText(kDefaultButtonList)), words.Charset());
  } else {
    DebugProcessLine(PackedPattern("==== setup failed: %s"), text.c_str());
  }
}

// The update agent of a front: the front itself, flagged as agent, saved in
// the setup's temp folder for the engine with the front's time stamp.
void WriteAgentFromFront(const std::string& agentName) {
  const std::string reason = UnsafeNameReason(agentName);
  std::string front;
  if (!reason.empty() || !ReadFileText(GetExePath(), 0, front)) {
    DebugProcessLine(PackedPattern("==== the update agent is not written: %s %s"), agentName.c_str(), reason.c_str());
    return;
  }
  const std::string agentPath = PathIn(SetupTempFolder(), agentName);
  const std::string agent = AgentImageFromFront(front);
  if (!agent.empty() && WriteTextFile(agentPath, agent, FileDosDateTime(GetExePath()), false))
    DebugProcessLine(PackedPattern("New AU-Agent: %s"), agentPath.c_str());
  else
    DeleteFileA(agentPath.c_str());
}

}  // namespace

std::string DamagedPackageMessage(const TGFileInfo& words, const std::string& packagePath, const std::string& detail) {
  return DamagedPackageMessage(PackageWords{words}, packagePath, detail);
}

bool IsFolderLeftByOurRun(const std::string& folder) {
  return DirectoryExists(folder) && !IsLink(folder) && FileExists(PathIn(folder, kRunFolderMark));
}

void RemoveRunFolderMark(const std::string& folder) { DeleteFileA(PathIn(folder, kRunFolderMark).c_str()); }

std::string SetupTempFolder() {
  if (!g_setupTempFolder.empty()) return g_setupTempFolder;
  const std::string temp = GetTempDir(true);
  const std::string base = Format(PackedPattern("SETUP_%u"), unsigned(FileDosDateTime(GetExePath()) & 0xFFFF));
  for (int n = 1; n < 1000 && g_setupTempFolder.empty(); ++n) {
    const std::string name = n == 1 ? base : Format("%s_%d", base.c_str(), n);
    HANDLE claim = ClaimFolderName(name);
    if (!claim) continue;
    if (MakeRunFolder(temp + name)) {
      g_setupTempFolder = temp + name;  // the claim is kept for the life of the process
    } else {
      CloseHandle(claim);
    }
  }
  return g_setupTempFolder;
}

void RemoveSetupTempFolder() {
  if (g_setupTempFolder.empty() || !DirectoryExists(g_setupTempFolder)) return;
  const int64_t started = MillisecondClock();
  // A CD copy runs from the folder: its own file stays for its batch file to
  // remove, and no wait would let it go.
  const bool holdsOwnProgram = StartsWithText(g_setupTempFolder + "\\", GetExePath(), true);
  DeleteTreeWithin(g_setupTempFolder, false, holdsOwnProgram ? 0 : kHeldFilesLimitMs);
  DebugProcessLine(PackedPattern("==== RemoveTempTime: %lld MS"), MillisecondClock() - started);
}

bool SetupShowsNoWindow() { return SwitchPresent("/hide") || OwnPackage().SilentSetup(); }

bool FindRoomierTempDrive() {
  if (!g_alternativeBase.empty()) return true;
  const char drives[] = {'C', 'D', 'E'};
  double noted[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::string root = Format("%c:\\", drives[i]);
    if (GetDriveTypeA(root.c_str()) != DRIVE_FIXED) continue;
    std::string probe = Format(PackedPattern("%c:\\TEMP"), drives[i]);
    if (DirectoryExists(probe)) probe.append("\\TEMP").append(RandomNumberText(10000, 100000));
    if (!MakeRunFolder(probe)) continue;
    const std::string written = PathIn(probe, "~aa.tmp");
    if (WriteTextFile(written, "aa", 0, false) && FileExists(written))
      noted[i] = DiskFreeBytes(probe);
    DeleteTree(probe, true);
  }
  const std::string temp = GetTempDir(true);
  const char current = temp.empty() ? 'C' : UpperAscii(temp[0]);
  char best = current;
  double bestFree = 0;
  for (int i = 0; i < 3; ++i) {
    if (noted[i] > bestFree) {
      best = drives[i];
      bestFree = noted[i];
    }
  }
  if (best != current) {
    g_alternativeBase = Format(PackedPattern("%c:\\TEMP"), best);
    if (DirectoryExists(g_alternativeBase)) g_alternativeBase += "\\TEMP";
  }
  return !g_alternativeBase.empty();
}

std::string AltTempFolder() {
  // A name that is taken gives way to another random one.
  for (int tries = 0; tries < 10 && g_alternativeFolder.empty() && !g_alternativeBase.empty(); ++tries) {
    const std::string folder = Format("%s_%s", g_alternativeBase.c_str(), RandomNumberText(10000, 100000).c_str());
    if (MakeRunFolder(folder)) g_alternativeFolder = folder;
  }
  return g_alternativeFolder;
}

SetupResult RunSetup(const SetupRequest& setup, SetupWorld& world) {
  SetupResult result;
  TGFileInfo info(setup.packagePath);
  if (info.ShowActivityBar()) world.ShowActivityBar();
  world.SetStatusText(info.LangString("s1", PackedText("Extracting Files...")), info.FontName(), info.Charset(),
                      info.FontSize());

  std::string folder = setup.tempFolder;
  if (!TempSpaceSufficient(folder, info, world)) {
    const std::string roomier = world.RoomierTempFolder();
    if (!roomier.empty()) folder = roomier;
  }
  DebugLine(PackedPattern("========= ForegroundOp=%s =========="), BoolText(setup.foreground));

  if (setup.foreground && !ConfirmTempSpace(folder, info, world)) {
    result.exitCode = kExitSetupCancelled;
  } else {
    ExtractRequest request;
    request.packagePath = setup.packagePath;
    request.destination = folder;
    request.agentName = setup.agentName;
    request.prompt.text = info.LangString("s8", request.prompt.text.c_str());
    request.prompt.caption = info.LangString("Attention", request.prompt.caption.c_str());
    request.prompt.buttons = info.LangString("BtnText", request.prompt.buttons.c_str());
    request.prompt.charset = info.Charset();
    request.forcePrompt = world.ForcePrompt();
    request.mayAsk = setup.foreground;
    request.windowShown = setup.foreground;
    if (setup.foreground) world.ShowMainWindow(true);
    PauseForViewer(world, setup.foreground, PackedText("before unpacking"));

    const ExtractOutcome outcome = ExtractPackage(request, world.ExtractionUi());
    PauseForViewer(world, setup.foreground, PackedText("after unpacking"));
    if (outcome.Done()) {
      EngineLaunch launch;
      launch.tempFolder = folder;
      launch.engineEntry = outcome.engineEntry;
      launch.extraSwitches = setup.extraSwitches;
      launch.threadTag = ThreadTag(setup.threadId);
      launch.ownPath = setup.ownPath;
      launch.isUpdateAgent = setup.isUpdateAgent;
      result = RunEngine(launch, setup.foreground, world);
    } else {
      result.exitCode = FailureExitCode(outcome);
      // A file that is no package (an empty volume named on the command
      // line, say) has no words of its own; the running package speaks.
      const bool ownWords = info.LanguageTable().empty() && setup.ownPackage;
      ReportFailure(outcome, ownWords ? *setup.ownPackage : info, setup.foreground, world);
    }
  }
  // A folder of this run's own goes with it; the caller's folder stays for the caller.
  if (folder != setup.tempFolder) DeleteTreeWithin(folder, false, kHeldFilesLimitMs);
  return result;
}

bool RunSetup(const std::string& tempFolder, const std::string& packagePath, const std::string& agentName,
              const std::string& extraSwitches, bool foreground) {
  SetupRequest request;
  request.tempFolder = tempFolder;
  request.packagePath = packagePath;
  request.agentName = agentName;
  request.extraSwitches = extraSwitches;
  request.foreground = foreground;
  request.ownPath = GetExePath();
  request.isUpdateAgent = IsUpdateAgent();
  request.threadId = GetCurrentThreadId();
  request.ownPackage = &OwnPackage();
  WindowSetupWorld world;
  const SetupResult result = RunSetup(request, world);
  SetProcessExitCode(result.exitCode);
  return result.completed;
}

void StartSetup(HWND window) {
  KillTimer(window, kClockTimer);
  const TGFileInfo& own = OwnPackage();
  const std::string agentName = own.CreatesAgent() ? own.AgentFileName() : std::string();

  if (SetupTempFolder().empty()) {
    // Nothing is unpacked into a folder this run did not make.
    const std::string text = CreateFolderFailureText(GetTempDir(true) + "SETUP_", LastErrorText());
    if (SetupShowsNoWindow())
      DebugProcessLine(PackedPattern("==== setup failed: %s"), text.c_str());
    else
      MsgError(0, text, own.LangString("Error", "Error"), own.LangString("BtnText", PackedText(kDefaultButtonList)),
               own.Charset());
    SetProcessExitCode(kExitCannotWrite);
  } else if (own.IsWebFront()) {
    if (!agentName.empty()) WriteAgentFromFront(agentName);
    // A package beside the front is taken as it is, unless the front always
    // downloads; the front itself, named like its package, is no copy of it.
    std::string source = own.WebURL();
    const std::string beside = LocalPackagePath(GetExeDir(false), own.WebPackageName());
    if (!own.WebNoLocalCopy() && FileExists(beside) && !SameTextNoCase(beside, GetExePath()))
      source = GetExeDir(false);
    RunWebPackage(SetupTempFolder(), source, own.WebPackageName());
  } else {
    std::string packagePath = SwitchText(PackedText("/SpanDiskFName1="));
    if (packagePath.empty() || packagePath == "TRUE") packagePath = GetExePath();
    RunSetup(SetupTempFolder(), packagePath, agentName, ArgumentTail(), !SetupShowsNoWindow());
  }
  RemoveSetupTempFolder();
  PostQuitMessage(0);
}

}  // namespace stub
