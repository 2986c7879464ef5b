// The setup run: picks the package, makes sure the temp drive has room,
// unpacks the package, starts its install engine with the engine's command
// line, waits for the engine and its dialogs, takes its exit code and cleans up.
#pragma once

#include <windows.h>

#include <string>

namespace stub {

// The setup's entry on the main window's first tick: runs the setup (or hands
// an internet front over) and ends the message loop.
void StartSetup(HWND window);

// Runs one package: true when the engine deleted the completion atom (the
// installation completed). `foreground` false runs hidden: no temp-space
// question, engine and window hidden. Stores the engine's exit code as the
// process exit code.
bool RunSetup(const std::string& tempFolder, const std::string& packagePath, const std::string& agentName,
              const std::string& extraSwitches, bool foreground);

// An internet front's setup: runs the real package lying at source + "\" +
// name, or else downloads it from source + "/" + name into a folder of this
// setup's own. The package runs only once it proved to be a whole package of
// the front's product (and of the announced size, when downloaded); what was
// downloaded is deleted afterwards whatever the outcome, a package found in
// place never. Reports its own errors and sets a failure exit code.
void RunWebPackage(const std::string& tempFolder, const std::string& source, const std::string& packageName);

// Exit codes of a setup that ends before an engine ran; an engine's own code
// is handed on as it is. Small, so that they survive systems that keep only
// the low byte of an exit code.
constexpr uint32_t kExitSetupFailed = 1;     // the package could not be got, or was refused
constexpr uint32_t kExitSetupCancelled = 2;  // the user declined or stopped the download

// The text of the damaged-package box: the package's own words ("s7") when
// its language table has them, otherwise a plain English text naming the
// file, followed by what was found.
class TGFileInfo;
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

// The package needs less than the free space of the folder's drive, and the folder exists.
bool TempSpaceSufficient(const std::string& folder, const std::string& packagePath);
// Looks for the fixed drive C to E with the most free space; true when an
// alternative temp base exists afterwards.
bool FindRoomierTempDrive();
// The alternative temp folder on the roomier drive (made on first use), or empty.
std::string AltTempFolder();

// "1" in the registry value ForcePrompt of the disk-spanning key: ask for
// every further volume even when its file is present.
bool ForcePromptSetting();

}  // namespace stub
