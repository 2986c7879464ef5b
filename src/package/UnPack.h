// Extraction: unpacks every file block of a package, over all its volumes,
// into one folder, and writes the update agent file when the package asks.
//
// The pure part (names, volumes, texts, the unpacking of one block) is here
// for every build; ExtractPackage itself, which writes files and talks to the
// window through an ExtractUi, is Windows only.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "package/NameRule.h"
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

// Gets a block's name part; says whether its contents are wanted.
using NameSink = FunctionRef<bool(const std::string& namePart)>;

// Unpacks one block (inflated when compressed, copied when stored), splitting
// it at its first byte 0: `onName` gets the name part and says whether the
// contents are wanted; `onContent` then gets them in pieces. The contents are
// read and checked to the end either way, so a damaged stream always gives
// zlibError. A block without a byte 0 names no file: nothing is handed on.
BlockUnpack UnpackBlock(ByteSource& source, const BlockRef& block, NameSink onName, PieceSink onContent,
                        PumpRoutine pump);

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

// --- what an extraction came to -------------------------------------------------------
enum class ExtractStatus {
  kDone,           // every block unpacked; engineEntry names the engine
  kCancelled,      // the user cancelled a disk question
  kBadChecksum,    // a volume failed its checksum test, or the package file is missing
  kDamaged,        // the package is damaged, unsafe, incomplete or mixed with another's volume
  kVolumeMissing,  // a further volume is missing and nobody may be asked for it
  kFolderFailed,   // the destination folder could not be made
  kSaveFailed,     // a file could not be written
};

// The one result of an extraction. Nothing was shown to the user: the setup
// run composes what the user reads from it, in the package's words.
struct ExtractOutcome {
  ExtractStatus status = ExtractStatus::kDone;
  // What went wrong, for a person: what was found in a damaged package
  // (zlib's complaint about a block that did not inflate included), or the
  // system's text for a folder or file that could not be written.
  std::string detail;
  // The first failing file: the volume that is damaged, missing or failed
  // its checksum; the folder or file that could not be written.
  std::string file;
  // kFolderFailed and kSaveFailed: the system's error code (a full disk tells
  // itself by it), and for a file the size of the contents it should hold.
  uint32_t systemError = 0;
  uint64_t dataSize = 0;
  // kDone: the name of the last engine block ("Engine.exe*" and any
  // switches). Empty for every other status: no engine may be started.
  std::string engineEntry;

  bool Done() const { return status == ExtractStatus::kDone; }
};

}  // namespace stub
