// The setup run: picks the package, makes sure the temp drive has room,
// unpacks the package, starts its install engine with the engine's command
// line, waits for the engine and its dialogs, takes its exit code and cleans up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "package/SetupCommand.h"
#include "package/UnPack.win.h"
#include "util/ExitCodes.h"

namespace stub {

class TGFileInfo;

// The setup's entry on the main window's first tick: runs the setup (or hands
// an internet front over) and ends the message loop.
void StartSetup(HWND window);

// What the setup run needs from the world: the main window, the message
// boxes, the span-disk setting, the temp drives, the install engine's process
// and the clock. A setup process hands in its window's world (CreateProcess,
// WaitWithMessages, the registry); tests hand in one that records what was
// asked and answers at once.
class SetupWorld {
 public:
  virtual ~SetupWorld() = default;

  // The main window: the activity bar, the status line, shown or hidden.
  virtual void ShowActivityBar() = 0;
  virtual void SetStatusText(const std::string& text, const std::string& fontName, int32_t charset,
                             int32_t fontSize) = 0;
  virtual void ShowMainWindow(bool shown) = 0;
  // The extraction's bars and disk question.
  virtual ExtractUi& ExtractionUi() = 0;
  // Message boxes in mode 0: the temp-space question (true for Yes) and the
  // error box of a setup that cannot go on.
  virtual bool AskYesNo(const std::string& text, const std::string& caption, const std::string& buttons,
                        int32_t charset) = 0;
  virtual void ShowError(const std::string& text, const std::string& caption, const std::string& buttons,
                         int32_t charset) = 0;

  // "1" in the registry value ForcePrompt of the disk-spanning key.
  virtual bool ForcePrompt() = 0;
  // Free bytes of the folder's drive; -1 when the system cannot tell.
  virtual double FreeBytes(const std::string& folder) = 0;
  // A temp folder on the fixed drive C to E with the most room, made on
  // first use; empty when the temp drive is the roomiest.
  virtual std::string RoomierTempFolder() = 0;

  // Starts the engine's command line (shown normally or hidden); false when
  // it could not be started.
  virtual bool StartEngine(const std::string& commandLine, bool shown) = 0;
  // Waits for the started engine to end; its exit code.
  virtual uint32_t WaitForEngine() = 0;
  // Waits while a top-level window of the engine's dialog class exists.
  virtual void WaitForEngineDialogs(const std::string& dialogClass) = 0;
  // Waits keeping the window's messages flowing.
  virtual void Wait(uint32_t milliseconds) = 0;
};

struct SetupRequest {
  std::string tempFolder;     // where to unpack, no trailing backslash
  std::string packagePath;    // the package, or its first volume
  std::string agentName;      // AgentFileName when the package creates the agent, else empty
  std::string extraSwitches;  // the setup's argument tail, or what the update cycle passes
  bool foreground = true;     // false: hidden, nobody is asked and no box waits
  std::string ownPath;        // the running program's full path (/OriginExe=)
  bool isUpdateAgent = false; // the running program is an update agent (/AutoUpdateProg)
  uint32_t threadId = 0;      // names the completion atom and the engine's dialog class
  // The running package, whose texts speak for a package path that names no package.
  const TGFileInfo* ownPackage = nullptr;
};

struct SetupResult {
  bool completed = false;  // the engine deleted the completion atom
  // The engine's exit code when it ran; otherwise why the setup ended
  // (util/ExitCodes.h): declined or cancelled, a damaged package, no space,
  // a file that could not be written, an engine that could not be started.
  uint32_t exitCode = 0;
};

// Runs one package: checks the temp space (asking in the foreground), unpacks
// it, starts its engine with the engine's command line, waits for it and its
// dialogs. A setup that cannot go on starts no engine and says why once: in a
// box in the foreground, in the debug channel when hidden.
SetupResult RunSetup(const SetupRequest& request, SetupWorld& world);

// RunSetup in this process's world; stores the exit code as the process exit
// code and returns whether the installation completed.
bool RunSetup(const std::string& tempFolder, const std::string& packagePath, const std::string& agentName,
              const std::string& extraSwitches, bool foreground);

// An internet front's setup: runs the real package lying at source + "\" +
// name, or else downloads it from source + "/" + name into a folder of this
// setup's own. The package runs only once it proved to be a whole package of
// the front's product (and of the announced size, when downloaded); what was
// downloaded is deleted afterwards whatever the outcome, a package found in
// place never. Reports its own errors and sets a failure exit code.
void RunWebPackage(const std::string& tempFolder, const std::string& source, const std::string& packageName);

// The text of the damaged-package box: the package's own words ("s7") when
// its language table has them, otherwise a plain English text naming the
// file, followed by what was found.
std::string DamagedPackageMessage(const TGFileInfo& words, const std::string& packagePath, const std::string& detail);

// The setup's own temp folder: the temp folder + "SETUP_" + the time of day of
// the program file's time stamp. Made on first use, new and open to the user,
// the administrators and the system only: a stale folder of that name left by
// an ended run of ours is removed first, while anything else at the name (a
// folder a setup running now owns, a link, a file, someone else's folder) is
// left alone and a free variant ("SETUP_n_2", ...) is taken instead. Empty
// when no folder could be made.
std::string SetupTempFolder();
// Whether `folder` is a folder (not a link) that a run of ours made and marked.
bool IsFolderLeftByOurRun(const std::string& folder);
// Deletes the mark of a run folder, so that the folder can go once empty.
void RemoveRunFolderMark(const std::string& folder);
// Removes the setup temp folder with its contents, when it was made, trying
// again for a moment while an engine that has just ended still holds files.
void RemoveSetupTempFolder();

// "/hide" was given or the package is silent: the setup runs without a
// window, and skips the pauses that let a person see it.
bool SetupShowsNoWindow();

// Looks for the fixed drive C to E with the most free space; true when an
// alternative temp base exists afterwards.
bool FindRoomierTempDrive();
// The alternative temp folder on the roomier drive (made on first use), or empty.
std::string AltTempFolder();

}  // namespace stub
