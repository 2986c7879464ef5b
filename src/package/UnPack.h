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
