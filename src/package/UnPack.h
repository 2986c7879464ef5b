// Extraction: unpacks every file block of a package, over all its volumes,
// into one folder, and writes the update agent file when the package asks.
//
// The pure part (names, volumes, texts, the unpacking of one block) is here
// for every build; ExtractPackage itself, which writes files and talks to the
// window through an ExtractUi, is Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "package/ByteSource.h"
#include "package/PackageReader.h"
#include "package/ZLibOpen.h"

namespace stub {

// --- one block -----------------------------------------------------------------------

// The name part of a block ("|name|date|") read as a delimited list.
struct BlockName {
  std::string name;      // item 0, as stored ("Engine.exe*/x" for the engine block)
  std::string fileName;  // the name before its first "*"
  std::string dateText;  // item 1: the DOS date-time as decimal text
  bool isEngine = false; // the name holds "*"
};
BlockName ParseBlockName(const std::string& namePart);

// The DOS date-time of a block's date text; 0 (leave the file's time alone)
// for 0, an empty text, a text that is no integer or one outside 32 bits.
uint32_t BlockDosDate(const std::string& dateText);

// Why `name` is no plain file name that stays inside the folder it is saved
// to, or empty when it is one. Refused: an empty name, path separators, a
// drive or stream colon, wildcards and the other characters Windows does not
// allow in names, control characters, a name ending in a dot or blank (which
// covers "." and ".."), and reserved device names (CON, NUL, COM1, ...).
std::string UnsafeNameReason(const std::string& name);

// What came out of one block.
struct BlockUnpack {
  bool hasNamePart = false;   // a byte 0 was found: the block names a file
  bool nameTooLong = false;   // the byte 0 came only after kMaxNamePart bytes
  uint64_t contentSize = 0;   // bytes after the first byte 0
  bool complete = true;       // false: a stored block's bytes could not all be read
  std::string zlibError;      // a compressed block that did not inflate: zlib's complaint
};
// The longest name part a block may have.
constexpr size_t kMaxNamePart = 32768;

// Unpacks one block (inflated when compressed, copied when stored), splitting
// it at its first byte 0: `onName` gets the name part and says whether the
// contents are wanted; `onContent` then gets them in pieces. The contents are
// read and checked to the end either way, so a damaged stream always gives
// zlibError. A block without a byte 0 names no file: nothing is handed on.
BlockUnpack UnpackBlock(ByteSource& source, const BlockRef& block,
                        const std::function<bool(const std::string& namePart)>& onName, const PieceSink& onContent,
                        const PumpRoutine& pump);

// --- volumes -------------------------------------------------------------------------

// The package path without a final ".001".
std::string VolumeBaseName(const std::string& packagePath);
// Volume n (2 and up) of a package: base + "." + n with at least three digits.
std::string VolumePath(const std::string& baseName, int volume);
// The disk question with every "<DISK_NUM>" (any case) replaced by the volume number.
std::string DiskPromptText(const std::string& prompt, int volume);
// Whether extraction writes the update agent: the agent's file-name part is
// not empty and the package path ends ".exe" or ".exe.001" (any case).
bool WritesAgentFor(const std::string& packagePath, const std::string& agentName);

// --- texts of the error boxes (markup) -------------------------------------------------
std::string CreateFolderFailureText(const std::string& folder, const std::string& systemError);
std::string SaveFailureText(const std::string& target, const std::string& systemError, uint64_t dataSize,
                            int64_t fileSize, double bytesFree);
std::string DamagedPackageText(const std::string& volumePath, const std::string& detail);

}  // namespace stub

namespace stub {

// --- Windows only ---------------------------------------------------------------------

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
  std::string buttons = "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";
  int32_t charset = 0;
};

struct ExtractRequest {
  std::string packagePath;  // first volume: a name ending ".exe", or that name + ".001"
  std::string destination;  // folder to unpack into, without trailing backslash; created when missing
  std::string agentName;    // AgentFileName when the package creates the agent, else empty
  DiskPrompt prompt;
  bool forcePrompt = false; // ask for every further volume even when its file is present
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
