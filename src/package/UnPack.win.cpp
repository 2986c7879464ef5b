#include <windows.h>
#include <winioctl.h>
#include <winternl.h>

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "package/UnPack.win.h"
#include "ui/Screen.win.h"
#include "util/Clock.win.h"
#include "util/CodeSize.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/SystemInfo.win.h"
#include "util/Text.h"

namespace stub {

namespace {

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

// Puts a target back as it was before a block that failed: a file the block
// created is deleted, one it appended to is cut to its old size.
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
// too) and answers to 8.3 aliases, so two names can reach one file. Every file
// of one extraction lies in its one destination folder, on one volume, so the
// file's number on its volume tells them apart.
struct FileId {
  uint64_t index = 0;
  bool known = false;
  bool operator==(const FileId& o) const { return known && o.known && index == o.index; }
};

// The file's number is read as the system's internal information: the
// documented calls that give it also look up the volume's serial number, and
// under Wine that lookup costs more than writing a small file does (it doubled
// the time of a package of a few thousand small files).
using QueryInformationFile = LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
constexpr ULONG kFileInternalInformation = 6;

FileId IdOf(File& file) {
  FileId id;
  if (!file.IsOpen()) return id;
  static const auto query = reinterpret_cast<QueryInformationFile>(
      BindLibraryFunction(PackedText("ntdll.dll"), PackedText("NtQueryInformationFile")));
  IO_STATUS_BLOCK status{};
  LARGE_INTEGER internal{};
  if (query && query(file.Handle(), &status, &internal, sizeof internal, kFileInternalInformation) >= 0) {
    id.index = uint64_t(internal.QuadPart);
    id.known = true;
    return id;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.Handle(), &info)) return id;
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
    if (!id.known || slots_.empty()) return {};
    const Slot& slot = slots_[Position(slots_, id.index)];
    if (!slot.used || (id == last_ && name == slot.name)) return {};
    return slot.name;
  }
  // `continuable`: the next block may continue the file (not so the agent,
  // which is written between the blocks of two volumes).
  void Wrote(const FileId& id, const std::string& name, bool continuable) {
    if (!id.known) return;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[Position(slots_, id.index)];
    if (!slot.used) {
      slot = {id.index, name, true};
      ++count_;
    }
    if (continuable) last_ = id;
  }

 private:
  // Open addressing over a power-of-two table kept at most half full, so a
  // package of many thousand files costs no more per file than one of ten.
  struct Slot {
    uint64_t index = 0;
    std::string name;
    bool used = false;
  };
  // The slot that holds `index`, or the free one where it would go.
  static size_t Position(const std::vector<Slot>& slots, uint64_t index) {
    const size_t mask = slots.size() - 1;
    size_t at = size_t(uint32_t(index ^ (index >> 32)) * 2654435761u) & mask;
    while (slots[at].used && slots[at].index != index) at = (at + 1) & mask;
    return at;
  }
  void Grow() {
    std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size());
    for (Slot& slot : slots_)
      if (slot.used) bigger[Position(bigger, slot.index)] = std::move(slot);
    slots_.swap(bigger);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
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
  // Why a volume's trailer cannot be trusted, or empty.
  std::string TrailerDamage(const PackageLayout& layout) const;
  // Saves one block; false when the extraction failed.
  bool SaveBlock(ByteSource& source, const BlockRef& block);
  bool WriteAgent(ByteSource& source, const std::string& packagePath);
  // Whether the next volume is there, asking for it where someone may be asked.
  bool NextVolumeArrived(const std::string& path);
  // Ends the extraction with a failure whose detail is made from a packed
  // pattern and its values (util/Format.h); always false.
  template <typename... Values>
  bool Fail(ExtractStatus status, const std::string& file, CheckedPattern<std::type_identity_t<Values>...> pattern,
            Values... values) {
    return Failed(status, file, Format(pattern, values...), 0);
  }
  // The same for the system's error `systemError`, which the detail describes.
  bool FailBySystem(ExtractStatus status, const std::string& file, uint32_t systemError);
  // Records the failure and its detail; always false.
  bool Failed(ExtractStatus status, const std::string& file, std::string detail, uint32_t systemError);

  const ExtractRequest& request_;
  ExtractUi& ui_;
  ExtractOutcome outcome_;
  int volume_ = 1;
  int records_ = 0;  // runs on across volumes
  int headerCount_ = kHeaderCountPlain;
  uint64_t firstBlockPosition_ = 0;
  uint64_t packageId_ = 0;  // volume 1's; 0 when its builder wrote none
  TrailerRecord last_;
  std::string currentPath_;  // the volume being unpacked
  WrittenFiles written_;
};

bool Extraction::FailBySystem(ExtractStatus status, const std::string& file, uint32_t systemError) {
  SetLastError(systemError);
  return Failed(status, file, LastErrorText(), systemError);
}

bool Extraction::Failed(ExtractStatus status, const std::string& file, std::string detail, uint32_t systemError) {
  outcome_.status = status;
  outcome_.file = file;
  outcome_.detail = std::move(detail);
  outcome_.systemError = systemError;
  DebugProcessLine(PackedPattern("==== extraction failed: %s: %s"), file.c_str(), outcome_.detail.c_str());
  return false;
}

std::string Extraction::TrailerDamage(const PackageLayout& layout) const {
  const TrailerRecord& trailer = layout.trailer;
  // Without its magic the trailer is no trailer: its continued bit, its block
  // count and its header offset would be whatever bytes lie there (an empty
  // or cut volume, or a stored length that points into the program image).
  if (!trailer.HasMagic())
    return PackedText("It holds no package trailer: the file is cut, empty or no setup package.");
  if (volume_ == 1 && trailer.HeaderCount() != kHeaderCountPlain && trailer.HeaderCount() != kHeaderCountWeb)
    return Format(PackedPattern("Its trailer counts %u header strings; a package has 2 or 3."),
                  unsigned(trailer.HeaderCount()));
  if (volume_ > 1 && trailer.PackageId() != packageId_)
    return PackedText("It belongs to another package than volume 1.");
  return {};
}

STUB_OWN_FRAME bool Extraction::SaveBlock(ByteSource& source, const BlockRef& block) {
  BlockName name;
  std::string target, unsafe, landsOn;
  FileId id;
  bool existed = false, opened = false, writeOk = true;
  DWORD writeError = 0;
  int64_t oldSize = 0;
  File file;

  auto onName = [&](const std::string& namePart) {
    if (namePart.empty()) return false;
    name = ParseBlockName(namePart);
    unsafe = UnsafeNameReason(name.fileName);
    if (!unsafe.empty()) return false;
    if (name.isEngine) outcome_.engineEntry = name.name;
    target = PathIn(request_.destination, name.fileName);
    // Opening for appending creates a missing file and says whether it was
    // there already; asking first would cost a second name lookup, and under
    // Wine every lookup of a missing name reads the whole folder.
    opened = file.Open(target, File::Mode::Append);
    if (opened) {
      existed = GetLastError() == ERROR_ALREADY_EXISTS;
      if (existed) oldSize = file.Size();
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
    return writeOk;
  };
  auto onContent = [&](const char* data, size_t size) {
    if (writeOk && !file.WriteAll(data, size)) {
      writeOk = false;
      writeError = GetLastError();
    }
  };

  const BlockUnpack result = UnpackBlock(source, block, onName, onContent, KeepMessagesFlowing);
  if (opened && (!result.zlibError.empty() || !result.complete || !writeOk)) TakeBack(file, target, existed, oldSize);
  if (!result.zlibError.empty())
    return Fail(ExtractStatus::kDamaged, currentPath_, PackedPattern("A block does not unpack: %s."),
                result.zlibError.c_str());
  if (!unsafe.empty())
    return Fail(ExtractStatus::kDamaged, currentPath_, PackedPattern("The file name \"%s\" is refused: %s."),
                name.fileName.c_str(), unsafe.c_str());
  if (!landsOn.empty())
    return Fail(ExtractStatus::kDamaged, currentPath_,
                PackedPattern("The file name \"%s\" names the file \"%s\" that the package wrote already."),
                name.fileName.c_str(), landsOn.c_str());
  if (result.nameTooLong)
    return Fail(ExtractStatus::kDamaged, currentPath_, PackedPattern("A block's name is longer than %u bytes."),
                unsigned(kMaxNamePart));
  if (!result.complete)
    return Fail(ExtractStatus::kDamaged, currentPath_, PackedPattern("A block could not be read to its end."));
  if (target.empty()) return true;  // no name part: nothing to save

  if (!writeOk) {
    // A file half written, or not at all, must never reach the engine.
    outcome_.dataSize = result.contentSize;
    return FailBySystem(ExtractStatus::kSaveFailed, target, writeError);
  }
  if (!existed) ui_.Progress(1, 0, 0, 0);
  written_.Wrote(id, name.fileName, true);
  const uint32_t date = BlockDosDate(name.dateText);
  if (date != 0) file.SetDosDate(date);
  file.Close();
  return true;
}

STUB_OWN_FRAME bool Extraction::WriteAgent(ByteSource& source, const std::string& packagePath) {
  const std::string unsafe = UnsafeNameReason(request_.agentName);
  if (!unsafe.empty())
    return Fail(ExtractStatus::kDamaged, packagePath, PackedPattern("The update agent's name \"%s\" is refused: %s."),
                request_.agentName.c_str(), unsafe.c_str());
  if (firstBlockPosition_ == 0)
    return Fail(ExtractStatus::kDamaged, packagePath,
                PackedPattern("The package's header ends before its header strings do."));
  const std::string agentPath = PathIn(request_.destination, request_.agentName);
  File agent;
  // The agent replaces a file of its name, but never one the package wrote.
  if (agent.Open(agentPath, File::Mode::Read)) {
    const std::string landsOn = written_.Refused(IdOf(agent), "");
    if (!landsOn.empty())
      return Fail(ExtractStatus::kDamaged, packagePath,
                  PackedPattern("The update agent's name \"%s\" names the file \"%s\" that the package wrote already."),
                  request_.agentName.c_str(), landsOn.c_str());
  }
  bool ok = agent.Open(agentPath, File::Mode::Create);
  DWORD error = ok ? 0 : GetLastError();
  written_.Wrote(IdOf(agent), request_.agentName, false);
  // The program image and the header strings, copied in pieces, with the
  // stored length cleared (the agent finds its trailer at its physical end)
  // and no trace of a signature the package carried.
  std::vector<char> piece(kBlockPiece);
  for (uint64_t at = 0; ok && at < firstBlockPosition_; at += piece.size()) {
    const size_t want = size_t(std::min<uint64_t>(piece.size(), firstBlockPosition_ - at));
    if (ReadZeroFilled(source, at, piece.data(), want) != want)
      return Fail(ExtractStatus::kDamaged, packagePath,
                  PackedPattern("The package could not be read to its header's end."));
    ClearAgentImageFields(reinterpret_cast<uint8_t*>(piece.data()), at, want);
    ok = agent.WriteAll(piece.data(), want);
    KeepMessagesFlowing();
  }
  TrailerRecord trailer = ReadTrailer(source);
  trailer.bytes[trailer::kIsUpdateAgent] = 1;
  trailer.SetTrailerLength(kTrailerSize);
  ok = ok && agent.WriteAll(trailer.bytes, kTrailerSize);
  if (!ok && error == 0) error = GetLastError();
  const uint32_t date = FileDosDateTime(packagePath);
  if (ok && date != 0) agent.SetDosDate(date);
  agent.Close();
  if (!ok) {
    // A half-written agent must not reach the engine, which would install it.
    DeleteFileA(agentPath.c_str());
    outcome_.dataSize = firstBlockPosition_ + kTrailerSize;
    return FailBySystem(ExtractStatus::kSaveFailed, agentPath, error);
  }
  DebugProcessLine(PackedPattern("New AU-Agent: %s"), agentPath.c_str());
  return true;
}

STUB_OWN_FRAME Extraction::Next Extraction::ExtractVolume(const std::string& path) {
  currentPath_ = path;
  FileSource source;
  if (!source.Open(path)) {
    Fail(ExtractStatus::kBadChecksum, path, PackedPattern("The file cannot be read."));
    return Next::kStop;
  }
  const PackageLayout layout = ReadLayout(source);
  last_ = layout.trailer;
  if (volume_ == 1) DebugLine(PackedPattern("FileInfo.FilesCount=%u"), last_.FileCount());
  if (!ChecksumPasses(PackageChecksum(source, last_.TrailerLength()), last_.Checksum())) {
    Fail(ExtractStatus::kBadChecksum, path, PackedPattern("The file fails its checksum test."));
    return Next::kStop;
  }
  DebugLine(PackedPattern("FileLen=%lld"), static_cast<long long>(layout.logicalLength));
  const std::string damage = TrailerDamage(layout);
  if (!damage.empty()) {
    Failed(ExtractStatus::kDamaged, path, damage, 0);
    return Next::kStop;
  }
  if (volume_ == 1) {
    headerCount_ = last_.HeaderCount();
    packageId_ = last_.PackageId();
    ui_.Progress(0, int32_t(last_.FileCount()), 0, 1);
    if (!CreateFolderTree(request_.destination)) {
      FailBySystem(ExtractStatus::kFolderFailed, request_.destination, GetLastError());
      return Next::kStop;
    }
  }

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
    Fail(ExtractStatus::kDamaged, path, PackedPattern("Its contents do not fit in the file: %s."),
         walker.Error().c_str());
    return Next::kStop;
  }
  if (volume_ == 1 && WritesAgentFor(request_.packagePath, request_.agentName) && !WriteAgent(source, path))
    return Next::kStop;
  return Next::kNextVolume;
}

bool Extraction::NextVolumeArrived(const std::string& path) {
  if (!request_.mayAsk) {
    if (FileExists(path)) return true;
    return Fail(ExtractStatus::kVolumeMissing, path, PackedPattern("Volume %d is missing."), int(volume_));
  }
  if (!request_.forcePrompt && FileExists(path)) return true;
  EjectCD(path);
  bool goOn = true;
  do {
    goOn = ui_.AskForDisk(DiskPromptText(request_.prompt.text, volume_), request_.prompt.caption,
                          request_.prompt.buttons, request_.prompt.charset);
    WaitWithMessages(0, 500);
  } while (!FileExists(path) && goOn);
  if (!goOn) {
    outcome_.status = ExtractStatus::kCancelled;
    outcome_.file = path;
  }
  return goOn;
}

ExtractOutcome Extraction::Run() {
  const int64_t started = MillisecondClock();
  const std::string base = VolumeBaseName(request_.packagePath);
  std::string path = request_.packagePath;
  ui_.Progress(0, 0, 0, 1);
  if (!FileExists(path)) Fail(ExtractStatus::kBadChecksum, path, PackedPattern("The file is missing."));
  while (outcome_.Done()) {
    if (ExtractVolume(path) == Next::kStop) break;
    if (!last_.HasOption(kOptionContinued)) break;

    RegisterAutoPlayCancel();
    path = VolumePath(base, ++volume_);
    const bool arrived = NextVolumeArrived(path);
    ui_.Progress(1, 0, 0, 0);
    if (!arrived) break;
  }
  if (outcome_.Done() && outcome_.engineEntry.empty())
    Fail(ExtractStatus::kDamaged, request_.packagePath, PackedPattern("The package holds no install engine."));
  // Only a whole package starts an engine.
  if (!outcome_.Done()) outcome_.engineEntry.clear();
  DebugLine(PackedPattern("UnCompressTime: %lld MS\r\n"), MillisecondClock() - started);
  // Lets a person see the full bar; nobody looks at a setup without a window.
  if (request_.windowShown) {
    DebugProcessLine(PackedPattern("==== pause 500 ms: unpacked"));
    WaitWithMessages(0, 500);
  }
  return outcome_;
}

}  // namespace

STUB_OWN_FRAME ExtractOutcome ExtractPackage(const ExtractRequest& request, ExtractUi& ui) {
  Extraction extraction(request, ui);
  return extraction.Run();
}

STUB_OWN_FRAME bool EjectCD(const std::string& path) {
  if (path.empty()) return false;
  const char letter = UpperAscii(path[0]);
  if (letter < 'A' || letter > 'Z') return false;
  const std::string root = Format("%c:\\", letter);
  if (GetDriveTypeA(root.c_str()) != DRIVE_CDROM) return false;
  const std::string device = Format(PackedPattern("\\\\.\\%c:"), letter);
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE opened = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
  DebugLine(PackedPattern("EjectCD-2: %s %u"), device.c_str(), unsigned(uintptr_t(opened)));
  if (opened == INVALID_HANDLE_VALUE) {
    opened = CreateFileA(device.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    DebugLine(PackedPattern("EjectCD-3: %s %u"), device.c_str(), unsigned(uintptr_t(opened)));
  }
  const KernelHandle drive(opened);
  if (!drive) return false;
  DWORD returned = 0;
  return DeviceIoControl(drive.get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &returned, nullptr) != FALSE;
}

}  // namespace stub
