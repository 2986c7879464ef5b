// The Windows-only part of UnPack.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "package/ByteSource.win.h"
#include "package/PackageReader.win.h"
#include "package/UnPack.h"
#include "ui/MsgBox.h"

namespace stub {

// What the extraction needs from the window and the message box. The setup
// run hands in one that drives the real window; tests record what was asked.
// (The extraction itself keeps the thread's messages flowing, and registers
// "QueryCancelAutoPlay" before the first disk change.)
class ExtractUi {
 public:
  virtual ~ExtractUi() = default;
  // ProgressCallback: kind 0 resets the bars (range 0 to maximum, position,
  // step size), kind 1 steps them once (the other values are then 0).
  virtual void Progress(int32_t kind, int32_t maximum, int32_t position, int32_t step) = 0;
  // The disk question: MsgOkCancel in mode 0 with these texts; true for OK.
  virtual bool AskForDisk(const std::string& text, const std::string& caption, const std::string& buttons,
                          int32_t charset) = 0;
  // An error box: MsgError in mode 0, default caption and buttons, character set 0.
  virtual void ShowError(const std::string& text) = 0;
};

// The disk question's texts.
struct DiskPrompt {
  std::string text = "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue";
  std::string caption = "Attention";
  std::string buttons = kDefaultButtonList;
  int32_t charset = 0;
};

struct ExtractRequest {
  std::string packagePath;  // first volume: a name ending ".exe", or that name + ".001"
  std::string destination;  // folder to unpack into, without trailing backslash; created when missing
  std::string agentName;    // AgentFileName when the package creates the agent, else empty
  DiskPrompt prompt;
  bool forcePrompt = false; // ask for every further volume even when its file is present
  bool windowShown = true;  // a person may watch the bars: pause half a second at the end
};

struct ExtractOutcome {
  // The last volume opened passed its checksum test; false when the first
  // volume does not exist.
  bool checksumOk = false;
  // The name of the last engine block ("Engine.exe*" and any switches);
  // empty when there is none, when the user cancelled a disk question or
  // when the package is damaged.
  std::string engineEntry;
  // Why the extraction stopped on a damaged or unsafe package (a record
  // longer than the file, a name that is no plain file name); empty
  // otherwise. The user has been told; no engine may be started.
  std::string damage;
  // zlib's complaint about a block that did not inflate, where the extraction
  // stopped; empty otherwise. What that block had written is taken back, no
  // engine may be started, and the user has not been told yet.
  std::string zlibError;
};

// Unpacks every file block of the package's volumes into the destination
// folder, appending to files that already exist there (so a file split over
// volumes is put back together), and writes the update agent file. Each
// block streams through a fixed amount of memory. Stops at a block that does
// not inflate (see ExtractOutcome::zlibError).
ExtractOutcome ExtractPackage(const ExtractRequest& request, ExtractUi& ui);

// Saves that failed in this process; only the first is shown to the user.
int FailedSaveCount();
void ResetFailedSaveCountForTesting();

// Ejects the medium of the drive of `path` when it is a CD drive; true when
// the eject request succeeded.
bool EjectCD(const std::string& path);

}  // namespace stub
