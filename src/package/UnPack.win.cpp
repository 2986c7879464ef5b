#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "package/UnPack.win.h"
#include "ui/Screen.win.h"
#include "util/Clock.win.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

namespace stub {

namespace {

int g_failedSaves = 0;

// Between pieces the window's messages are dispatched, but at most every few
// milliseconds: a look into the message queue is a round trip to the system,
// and one per 64 KiB piece would cost more than the unpacking itself.
void KeepMessagesFlowing() {
  static DWORD last = 0;
  const DWORD now = GetTickCount();
  if (now - last < 10) return;
  last = now;
  PumpMessages(0);
}

// Puts a target back as it was before a block that failed to inflate: a file
// the block created is deleted, one it appended to is cut to its old size.
void TakeBack(File& file, const std::string& target, bool existed, int64_t oldSize) {
  file.Close();
  if (!existed) {
    DeleteFileA(target.c_str());
    return;
  }
  File cut;
  if (cut.Open(target, File::Mode::Write) && cut.Seek(oldSize, SeekOrigin::Begin) == oldSize)
    SetEndOfFile(cut.Handle());
}

// Which file an open handle reaches: Windows folds letter case (beyond ASCII
// too) and answers to 8.3 aliases, so two names can reach one file.
struct FileId {
  DWORD volume = 0;
  uint64_t index = 0;
  bool known = false;
  bool operator<(const FileId& o) const { return std::tie(volume, index) < std::tie(o.volume, o.index); }
  bool operator==(const FileId& o) const { return known && o.known && volume == o.volume && index == o.index; }
};

FileId IdOf(File& file) {
  BY_HANDLE_FILE_INFORMATION info;
  FileId id;
  if (!file.IsOpen() || !GetFileInformationByHandle(file.Handle(), &info)) return id;
  id.volume = info.dwVolumeSerialNumber;
  id.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  id.known = true;
  return id;
}

// The files one extraction wrote, by identity. Only the block right after the
// one that wrote a file, under the same name, may add to it: that is how a
// file split into blocks continues, in the same volume or the next. Any other
// block that reaches a written file, by another spelling of its name, an
// alias or a repeated name, would silently join two files into one.
class WrittenFiles {
 public:
  // The name a block wrote `id` under, when `id` is a written file that a block
  // named `name` may not add to; empty when it may.
  std::string Refused(const FileId& id, const std::string& name) const {
    const auto found = id.known ? names_.find(id) : names_.end();
    if (found == names_.end() || (id == last_ && name == found->second)) return "";
    return found->second;
  }
  // `continuable`: the next block may continue the file (not so the agent,
  // which is written between the blocks of two volumes).
  void Wrote(const FileId& id, const std::string& name, bool continuable) {
    if (!id.known) return;
    names_.emplace(id, name);
    if (continuable) last_ = id;
  }

 private:
  std::map<FileId, std::string> names_;
  FileId last_;
};

// The state of one call, across its volumes.
class Extraction {
 public:
  Extraction(const ExtractRequest& request, ExtractUi& ui) : request_(request), ui_(ui) {}
  ExtractOutcome Run();

 private:
  enum class Next { kNextVolume, kStop };
  Next ExtractVolume(const std::string& path);
  // Saves one block; false when the package turned out damaged or unsafe, or
  // the block did not inflate.
  bool SaveBlock(ByteSource& source, const BlockRef& block);
  void WriteAgent(ByteSource& source, const std::string& packagePath);
  void Damage(const std::string& path, const std::string& detail);

  const ExtractRequest& request_;
  ExtractUi& ui_;
  ExtractOutcome outcome_;
  int volume_ = 1;
  int records_ = 0;  // runs on across volumes
  int headerCount_ = kHeaderCountPlain;
  uint64_t firstBlockPosition_ = 0;
  TrailerRecord last_;
  std::string currentPath_;  // the volume being unpacked
  WrittenFiles written_;
};

void Extraction::Damage(const std::string& path, const std::string& detail) {
  outcome_.damage = detail;
  DebugOut() << GetCurrentProcessId() << " ==== damaged package " << path << ": " << detail << EndLine;
  ui_.ShowError(DamagedPackageText(path, detail));
}

bool Extraction::SaveBlock(ByteSource& source, const BlockRef& block) {
  BlockName name;
  std::string target, unsafe, landsOn;
  FileId id;
  bool existed = false, writeOk = true;
  DWORD writeError = 0;
  int64_t oldSize = 0;
  File file;

  auto onName = [&](const std::string& namePart) {
    if (namePart.empty()) return false;
    name = ParseBlockName(namePart);
    unsafe = UnsafeNameReason(name.fileName);
    if (!unsafe.empty()) return false;
    if (name.isEngine) outcome_.engineEntry = name.name;
    target = request_.destination + "\\" + name.fileName;
    // Opening for appending creates a missing file and says whether it was
    // there already; asking first would cost a second name lookup, and under
    // Wine every lookup of a missing name reads the whole folder.
    if (file.Open(target, File::Mode::Append)) {
      existed = GetLastError() == ERROR_ALREADY_EXISTS;
      oldSize = file.Size();
      id = IdOf(file);
      landsOn = written_.Refused(id, name.fileName);
      if (!landsOn.empty()) {
        file.Close();
        return false;
      }
    } else {
      existed = FileExists(target);
      writeOk = false;
      writeError = GetLastError();
    }
    return true;
  };
  auto onContent = [&](const char* data, size_t size) {
    if (writeOk && !file.WriteAll(data, size)) {
      writeOk = false;
      writeError = GetLastError();
    }
  };

  const BlockUnpack result = UnpackBlock(source, block, onName, onContent, KeepMessagesFlowing);
  if (!result.zlibError.empty()) {
    if (!target.empty()) TakeBack(file, target, existed, oldSize);
    outcome_.zlibError = result.zlibError;
    return false;
  }
  if (!unsafe.empty()) {
    Damage(currentPath_, "The file name \"" + name.fileName + "\" is refused: " + unsafe + ".");
    return false;
  }
  if (!landsOn.empty()) {
    Damage(currentPath_, "The file name \"" + name.fileName + "\" names the file \"" + landsOn +
                             "\" that the package wrote already.");
    return false;
  }
  if (result.nameTooLong) {
    Damage(currentPath_, "A block's name is longer than " + std::to_string(kMaxNamePart) + " bytes.");
    return false;
  }
  if (!result.complete) {
    if (!target.empty()) TakeBack(file, target, existed, oldSize);
    Damage(currentPath_, "A block could not be read to its end.");
    return false;
  }
  if (target.empty()) return true;  // no name part: nothing to save

  if (!existed) ui_.Progress(1, 0, 0, 0);
  written_.Wrote(id, name.fileName, true);
  if (writeOk) {
    const uint32_t date = BlockDosDate(name.dateText);
    if (date != 0) file.SetDosDate(date);
  }
  file.Close();
  if (!writeOk && ++g_failedSaves == 1) {
    SetLastError(writeError);
    const std::string systemError = LastErrorText();
    ui_.ShowError(SaveFailureText(target, systemError, result.contentSize, FileSizeByName(target),
                                  DiskFreeBytes(target)));
  }
  return true;
}

void Extraction::WriteAgent(ByteSource& source, const std::string& packagePath) {
  const std::string unsafe = UnsafeNameReason(request_.agentName);
  if (!unsafe.empty()) {
    Damage(packagePath, "The update agent's name \"" + request_.agentName + "\" is refused: " + unsafe + ".");
    return;
  }
  if (firstBlockPosition_ == 0) {
    Damage(packagePath, "The package's header ends before its header strings do.");
    return;
  }
  const std::string agentPath = request_.destination + "\\" + request_.agentName;
  File agent;
  // The agent replaces a file of its name, but never one the package wrote.
  if (agent.Open(agentPath, File::Mode::Read)) {
    const std::string landsOn = written_.Refused(IdOf(agent), "");
    if (!landsOn.empty()) {
      Damage(packagePath, "The update agent's name \"" + request_.agentName + "\" names the file \"" + landsOn +
                              "\" that the package wrote already.");
      return;
    }
  }
  bool ok = agent.Open(agentPath, File::Mode::Create);
  written_.Wrote(IdOf(agent), request_.agentName, false);
  // The program image and the header strings, copied in pieces, with the
  // stored length cleared (the agent finds its trailer at its physical end)
  // and no trace of a signature the package carried.
  std::vector<char> piece(kBlockPiece);
  for (uint64_t at = 0; ok && at < firstBlockPosition_; at += piece.size()) {
    const size_t want = size_t(std::min<uint64_t>(piece.size(), firstBlockPosition_ - at));
    ok = ReadZeroFilled(source, at, piece.data(), want) == want;
    ClearAgentImageFields(reinterpret_cast<uint8_t*>(piece.data()), at, want);
    ok = ok && agent.WriteAll(piece.data(), want);
    KeepMessagesFlowing();
  }
  TrailerRecord trailer = ReadTrailer(source);
  trailer.bytes[trailer::kIsUpdateAgent] = 1;
  trailer.SetTrailerLength(kTrailerSize);
  ok = ok && agent.WriteAll(trailer.bytes, kTrailerSize);
  const uint32_t date = FileDosDateTime(packagePath);
  if (ok && date != 0) agent.SetDosDate(date);
  agent.Close();
  if (ok) {
    DebugOut() << GetCurrentProcessId() << " New AU-Agent: " << agentPath << EndLine;
  } else {
    // A half-written agent must not reach the engine, which would install it.
    DeleteFileA(agentPath.c_str());
    DebugOut() << GetCurrentProcessId() << " ==== the update agent could not be written: " << agentPath << EndLine;
  }
}

Extraction::Next Extraction::ExtractVolume(const std::string& path) {
  currentPath_ = path;
  FileSource source;
  if (!source.Open(path)) {
    outcome_.checksumOk = false;
    return Next::kStop;
  }
  const PackageLayout layout = ReadLayout(source);
  last_ = layout.trailer;
  if (volume_ == 1) DebugOut() << "FileInfo.FilesCount=" << last_.FileCount() << EndLine;
  outcome_.checksumOk = ChecksumPasses(PackageChecksum(source, last_.TrailerLength()), last_.Checksum());
  if (!outcome_.checksumOk) return Next::kStop;

  DebugOut() << "FileLen=" << layout.logicalLength << EndLine;
  if (!last_.HasMagic()) return Next::kNextVolume;
  if (volume_ == 1) {
    headerCount_ = last_.HeaderCount();
    ui_.Progress(0, int32_t(last_.FileCount()), 0, 1);
  }
  if (!CreateFolderTree(request_.destination))
    ui_.ShowError(CreateFolderFailureText(request_.destination, LastErrorText()));

  BlockWalker walker(source, layout, last_.HeaderOffset());
  BlockRef block;
  for (;;) {
    KeepMessagesFlowing();
    if (!walker.Next(block)) break;
    ++records_;
    if (records_ == headerCount_) firstBlockPosition_ = walker.Position();
    if (records_ <= headerCount_) continue;  // a header string
    if (!SaveBlock(source, block)) return Next::kStop;
  }
  if (walker.Damaged()) {
    Damage(path, "Its contents do not fit in the file: " + walker.Error() + ".");
    return Next::kStop;
  }
  if (volume_ == 1 && WritesAgentFor(request_.packagePath, request_.agentName)) {
    WriteAgent(source, path);
    if (!outcome_.damage.empty()) return Next::kStop;
  }
  return Next::kNextVolume;
}

ExtractOutcome Extraction::Run() {
  const int64_t started = MillisecondClock();
  const std::string base = VolumeBaseName(request_.packagePath);
  std::string path = request_.packagePath;
  bool goOn = true;
  ui_.Progress(0, 0, 0, 1);
  for (;;) {
    if (FileExists(path) && ExtractVolume(path) == Next::kStop) break;
    if (!last_.HasOption(kOptionContinued)) break;

    RegisterAutoPlayCancel();
    path = VolumePath(base, ++volume_);
    if (request_.forcePrompt || !FileExists(path)) {
      EjectCD(path);
      do {
        goOn = ui_.AskForDisk(DiskPromptText(request_.prompt.text, volume_), request_.prompt.caption,
                              request_.prompt.buttons, request_.prompt.charset);
        WaitWithMessages(0, 500);
      } while (!FileExists(path) && goOn);
    }
    ui_.Progress(1, 0, 0, 0);
    if (!goOn) break;
  }
  // A cancelled disk or a damaged package starts no engine.
  if (!goOn || !outcome_.damage.empty() || !outcome_.zlibError.empty()) outcome_.engineEntry.clear();
  DebugOut() << "UnCompressTime: " << (MillisecondClock() - started) << " MS" << EndLine << EndLine;
  // Lets a person see the full bar; nobody looks at a setup without a window.
  if (request_.windowShown) {
    DebugOut() << GetCurrentProcessId() << " ==== pause 500 ms: unpacked" << EndLine;
    WaitWithMessages(0, 500);
  }
  return outcome_;
}

}  // namespace

ExtractOutcome ExtractPackage(const ExtractRequest& request, ExtractUi& ui) {
  Extraction extraction(request, ui);
  return extraction.Run();
}

int FailedSaveCount() { return g_failedSaves; }
void ResetFailedSaveCountForTesting() { g_failedSaves = 0; }

bool EjectCD(const std::string& path) {
  if (path.empty()) return false;
  const char letter = UpperAscii(path[0]);
  if (letter < 'A' || letter > 'Z') return false;
  const std::string root = std::string(1, letter) + ":\\";
  if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) return false;
  const std::string device = std::string("\\\\.\\") + letter + ":";
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE opened = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
  DebugOut() << "EjectCD-2: " << device << " " << unsigned(uintptr_t(opened)) << EndLine;
  if (opened == INVALID_HANDLE_VALUE) {
    opened = CreateFileA(device.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    DebugOut() << "EjectCD-3: " << device << " " << unsigned(uintptr_t(opened)) << EndLine;
  }
  const KernelHandle drive(opened);
  if (!drive) return false;
  DWORD returned = 0;
  return DeviceIoControl(drive.get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &returned, nullptr) != FALSE;
}

}  // namespace stub
