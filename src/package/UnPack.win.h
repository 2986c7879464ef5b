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
// "QueryCancelAutoPlay" before the first disk change.) The extraction shows
// no error box: it reports what went wrong in its outcome.
class ExtractUi {
 public:
  virtual ~ExtractUi() = default;
  // ProgressCallback: kind 0 resets the bars (range 0 to maximum, position,
  // step size), kind 1 steps them once (the other values are then 0).
  virtual void Progress(int32_t kind, int32_t maximum, int32_t position, int32_t step) = 0;
  // The disk question: MsgOkCancel in mode 0 with these texts; true for OK.
  virtual bool AskForDisk(const std::string& text, const std::string& caption, const std::string& buttons,
                          int32_t charset) = 0;
};

// The disk question's texts.
struct DiskPrompt {
  std::string text = PackedText("Please insert <B>DISK #<DISK_NUM></B> and press OK to continue");
  std::string caption = "Attention";
  std::string buttons = PackedText(kDefaultButtonList);
  int32_t charset = 0;
};

struct ExtractRequest {
  std::string packagePath;  // first volume: a name ending ".exe", or that name + ".001"
  std::string destination;  // folder to unpack into, without trailing backslash; created when missing
  std::string agentName;    // AgentFileName when the package creates the agent, else empty
  DiskPrompt prompt;
  bool forcePrompt = false; // ask for every further volume even when its file is present
  // false for an unattended setup: nobody is asked for a disk, so a missing
  // volume ends the extraction (kVolumeMissing) and forcePrompt is ignored.
  bool mayAsk = true;
  bool windowShown = true;  // a person may watch the bars: pause half a second at the end
};

// Unpacks every file block of the package's volumes into the destination
// folder, appending to files that already exist there (so a file split over
// volumes is put back together), and writes the update agent file. Each
// block streams through a fixed amount of memory. Stops at the first failure:
// a block that does not inflate, a volume that is damaged, cut or belongs to
// another package, a file that cannot be saved. What that failure had half
// written is taken back; the rest stays for the caller, who removes the folder.
ExtractOutcome ExtractPackage(const ExtractRequest& request, ExtractUi& ui);

// Ejects the medium of the drive of `path` when it is a CD drive; true when
// the eject request succeeded.
bool EjectCD(const std::string& path);

}  // namespace stub
