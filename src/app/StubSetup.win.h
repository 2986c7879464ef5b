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
