#include "Builder.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "Seeded.h"
#include "StdFile.h"
#include "package/CodePage.h"
#include "package/NameRule.h"
#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "package/Token.h"
#include "package/UnPack.h"
#include "util/SUB.h"

namespace stubpack {

using stub::TrailerRecord;

namespace {

// What finishing a zlib stream may still add after a sync flush (final
// block and Adler-32), plus the two header bytes, with room to spare.
constexpr uint64_t kFinishReserve = 32;
// Content bytes a block is started for at the least, so that every block
// moves the file on.
constexpr uint64_t kMinContentPerBlock = 1024;
// Independent streams of random choices drawn from the one seed.
constexpr uint64_t kLettersStream = 1, kUpdateTokenStream = 2, kWebTokenStream = 3;

// The worst case of deflate's output for `n` input bytes followed by a sync
// flush: stored blocks with their 5-byte heads, and the flush marker.
uint64_t DeflateBound(uint64_t n) { return n + (n >> 4) + 64; }

// Room a block needs at the least: length word, name part, its byte 0, some
// content, and what finishing the stream adds.
uint64_t MinBlockRoom(const std::string& namePart, bool hasContent) {
  return 4 + DeflateBound(namePart.size() + 1 + (hasContent ? kMinContentPerBlock : 0)) + kFinishReserve;
}

// Sequential reading of one input file.
class ContentReader {
 public:
  bool Open(const std::string& path) {
    path_ = path;
    return file_.Open(path);
  }
  uint64_t Size() { return file_.Size(); }
  uint64_t Remaining() { return file_.Size() - position_; }
  // Reads `count` bytes (at most Remaining()); a failure when they are not all there.
  Status Read(char* buffer, size_t count) {
    const size_t got = file_.ReadAt(position_, buffer, count);
    position_ += got;
    if (got == count) return Status();
    if (!file_.ReadError().empty()) return Status::Io("cannot read " + path_ + ": " + file_.ReadError());
    return Status::Io(path_ + " shrank while it was read (" + std::to_string(file_.Size()) + " bytes when opened, " +
                      std::to_string(position_) + " read): build again when it no longer changes");
  }

 private:
  std::string path_;
  InputFile file_;
  uint64_t position_ = 0;
};

// One zlib stream, ended on every path.
class Deflater {
 public:
  explicit Deflater(int level) { ok_ = deflateInit(&z_, level) == Z_OK; }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  bool Ok() const { return ok_; }

  // Compresses `size` bytes with `flush` and writes what comes out.
  bool Feed(const char* data, size_t size, int flush, OutputFile& out, uint64_t& written) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = uInt(size);
    unsigned char buffer[65536];
    int code;
    do {
      z_.next_out = buffer;
      z_.avail_out = sizeof buffer;
      code = deflate(&z_, flush);
      if (code == Z_STREAM_ERROR) return false;
      const size_t have = sizeof buffer - z_.avail_out;
      out.Write(buffer, have);
      written += have;
    } while (z_.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
    return z_.avail_in == 0;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

std::string NamePartOf(const std::string& name, uint32_t dosTime) {
  return stub::SUB::Join({name, std::to_string(dosTime)});
}

std::vector<uint32_t> TempSpaceTableOf(const std::vector<uint64_t>& sizes) {
  std::vector<uint32_t> table(stub::kTempSpaceEntries);
  for (int i = 0; i < stub::kTempSpaceEntries; ++i) {
    const uint64_t unit = i == 0 ? 1 : uint64_t(256) << i;
    uint64_t sum = 0;
    for (uint64_t size : sizes) sum += (size + unit - 1) / unit * unit;
    table[size_t(i)] = uint32_t(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
  }
  return table;
}

std::string ScrambledToken(const std::string& plain, uint64_t seed) {
  Seeded random(seed);
  stub::TokenRandom choice;
  choice.firstByte = random.Byte();
  choice.key = random.Byte();
  // 23 bytes in all when the value leaves room: key, two lengths, prefix,
  // value, tail with its check byte, closing byte.
  const size_t fixed = 5;
  size_t spare = plain.size() + fixed < size_t(stub::kTokenBytes) ? stub::kTokenBytes - fixed - plain.size() : 0;
  const size_t prefix = spare > 0 ? random.Below(uint32_t(spare + 1)) : 0;
  const size_t tail = spare - prefix;
  for (size_t i = 0; i < prefix; ++i) choice.prefix += char(random.Byte());
  for (size_t i = 0; i < tail; ++i) choice.tail += char(random.Byte());
  return stub::ScrambleToken(plain, choice);
}

std::string LanguageTableOf(const std::vector<LanguageSpec>& languages, std::string& error) {
  std::string table(1, stub::kLanguageTableDelimiter);
  for (const LanguageSpec& language : languages) {
    std::vector<std::string> items = {language.name};
    items.reserve(language.texts.size() + 1);
    for (const auto& text : language.texts) items.push_back(text.first + "=" + text.second);
    const std::string entry = stub::SUB::Join(items);
    if (entry.find(stub::kLanguageTableDelimiter) != std::string::npos || entry.find('\0') != std::string::npos) {
      error = "the texts of language " + language.name + " hold a character code 0 or 2, which the table cannot carry";
      return "";
    }
    table += entry + stub::kLanguageTableDelimiter;
  }
  return table;
}

std::string UpdateFieldsOf(const BuildSpec& spec, uint64_t seed) {
  const std::string token =
      spec.rawToken ? *spec.rawToken : spec.token ? ScrambledToken(*spec.token, seed ^ kUpdateTokenStream) : "";
  std::vector<std::string> items = {spec.infoUrl, spec.infoFileName, spec.agentFileName, token,
                                    spec.silentSetup ? "1" : "0"};
  if (!spec.publisherPin.empty()) items.push_back(spec.publisherPin);
  return stub::SUB::Join(items);
}

std::string WebFieldsOf(const BuildSpec& spec, uint64_t seed) {
  const std::string token = spec.rawWebToken ? *spec.rawWebToken
                            : spec.webToken  ? ScrambledToken(*spec.webToken, seed ^ kWebTokenStream)
                                             : "";
  std::vector<std::string> items = {spec.webUrl, spec.webPackageName, spec.webNoLocalCopy ? "1" : "0", token,
                                    spec.webPackageSize};
  if (!spec.publisherPin.empty()) items.push_back(spec.publisherPin);
  return stub::SUB::Join(items);
}


namespace {

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// A name as the package stores it: in its code page, when it is given in UTF-8.
Status StoredForm(const BuildSpec& spec, const std::string& given, std::string& stored) {
  stored = given;
  if (!spec.namesInUtf8 || spec.allowUnsafeNames) return Status();
  std::string problem;
  const auto converted = stub::CodePageFromUtf8(given, spec.codePage, problem);
  if (!converted)
    return Status::Refused("will not store " + Quote(given) + ": " + problem +
                           " (names are given in UTF-8 and stored in the package's code page, see --code-page)");
  stored = *converted;
  return Status();
}

}  // namespace

Status PrepareNames(BuildSpec& spec) {
  // Windows takes names that fold to one key for one file; the stub would
  // append the second block to the first file.
  std::unordered_map<std::string, std::string> folded;  // key -> the name first given
  for (size_t i = 0; i < spec.files.size(); ++i) {
    InputSpec& input = spec.files[i];
    if (Status s = StoredForm(spec, input.name, input.name); !s.Ok()) return s;
    if (spec.allowUnsafeNames) continue;
    const stub::BlockName parsed = stub::ParseBlockName(NamePartOf(input.name, 0));
    const std::string reason = stub::UnsafeNameReason(parsed.fileName);
    if (!reason.empty()) return Status::Refused("will not store " + Quote(input.name) + ": " + reason);
    // The stub starts the last block whose name holds "*", so any later one
    // would take the engine's place.
    if (parsed.isEngine && i != 0)
      return Status::Refused("will not store " + Quote(input.name) + ": only the engine's name may hold \"*\"");
    const auto [at, isNew] = folded.emplace(stub::FoldedName(parsed.fileName, spec.codePage), parsed.fileName);
    if (!isNew)
      return Status::Refused("the name " + Quote(parsed.fileName) + " is given twice (as " + Quote(at->second) +
                             " before; Windows takes them for one file): the stub would append the second file "
                             "to the first");
    if (!input.linkOutside.empty() && !spec.followLinks)
      return Status::Refused(input.path + " is a link to " + input.linkOutside +
                             ", outside its folder; --follow-links packs what links lead to");
  }
  if (Status s = StoredForm(spec, spec.agentFileName, spec.agentFileName); !s.Ok()) return s;
  if (!spec.allowUnsafeNames) {
    const std::string reason = stub::UnsafeNameReason(spec.agentFileName);
    if (!reason.empty()) return Status::Refused("will not store the agent name " + Quote(spec.agentFileName) + ": " + reason);
    const auto same = folded.find(stub::FoldedName(spec.agentFileName, spec.codePage));
    if (spec.createsAgent && same != folded.end())
      return Status::Refused("the agent name " + Quote(spec.agentFileName) + " is the name of a file in the package (" +
                             Quote(same->second) + "): the setup would write the agent over it");
  }
  return Status();
}

namespace {

// Writes the volumes of one package, each under a temporary name until all
// of them are written.
class PackageWriter {
 public:
  PackageWriter(const BuildSpec& spec, BuildResult& result) : spec_(spec), result_(result) {}
  ~PackageWriter() { Discard(); }
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  Status Build();

 private:
  bool CheckInputs(std::vector<uint64_t>& sizes, std::vector<uint32_t>& times);
  bool PrepareImage();
  bool PrepareHeaders();
  TrailerRecord TrailerTemplate() const;
  // Starts writing `finalPath` (under a temporary name).
  bool StartFile(const std::string& finalPath);
  // Starts the next volume file (volume 1 holds the image and the headers).
  bool StartVolume();
  // Writes the trailer, the stored length, any appended bytes and the checksum.
  bool FinishVolume(bool continued);
  // Writes one file as one or more blocks, moving to further volumes as they fill.
  bool WriteFile(const InputSpec& input, uint64_t size, uint32_t dosTime);
  // One block at the current position, of at most `budget` bytes; the content bytes it took.
  bool WriteBlock(const std::string& namePart, ContentReader& content, bool compressed, uint64_t budget,
                  uint64_t& taken);
  bool WriteLauncher();
  bool PatchBlockCounts();
  // Renames every file into place, the first volume last.
  bool Commit();
  // Removes the temporary files of a build that failed.
  void Discard();
  uint64_t Room() const;
  std::string VolumeFileName(int volume) const;
  bool Fail(Status failure) {
    failure_ = std::move(failure);
    return false;
  }
  bool Fail(const std::string& message) { return Fail(Status::Io(message)); }
  bool WriteFailed() { return Fail("cannot write " + currentFinal_ + ": " + out_.Error()); }

  const BuildSpec& spec_;
  BuildResult& result_;
  Status failure_;
  std::string image_;
  std::string headers_;
  uint8_t headerCount_ = stub::kHeaderCountPlain;
  std::vector<uint32_t> tempSpace_;
  OutputFile out_;
  std::string currentPath_;   // the temporary file being written
  std::string currentFinal_;  // the name it gets
  int volume_ = 0;
  bool isPeVolume_ = false;
  bool launcher_ = false;
  uint32_t blocksInVolume_ = 0;
  // Bytes of the current volume to damage before it is summed (test aid).
  std::vector<uint64_t> corruptAt_;
  // Where each volume's trailer lies (in its temporary file), to set the final block count.
  std::vector<std::pair<std::string, uint64_t>> trailers_;
  // Temporary file and final name of every file written.
  std::vector<std::pair<std::string, std::string>> pending_;
};

bool PackageWriter::PrepareImage() {
  if (!ReadWholeFile(spec_.stubPath, image_))
    return Fail("cannot read the stub image " + spec_.stubPath + ": " + LastSystemError());
  stub::MemorySource source(image_);
  const bool pe = stub::IsPeImage(source);
  if (!pe && !spec_.allowAnyStub)
    return Fail(Status::Refused(spec_.stubPath + " is no stub image: it needs \"MZ\" at 0 and \"PE\" at 0x100 "
                                "(scripts/move-pe-header.py moves a linked image's headers there)"));
  if (pe) {
    for (uint32_t i = stub::kRandomLettersOffset; i < stub::kPeSignatureOffset; ++i)
      if (image_[i] != 0 && !spec_.allowAnyStub)
        return Fail(Status::Refused(spec_.stubPath +
                                    ": bytes 0x90 to 0xFF must be free for the package's letters and length"));
    Seeded random(spec_.seed ^ kLettersStream);
    for (uint32_t i = 0; i < stub::kRandomLettersCount; ++i)
      image_[stub::kRandomLettersOffset + i] = char('A' + random.Below(26));
    std::fill(image_.begin() + stub::kStoredLengthHighOffset, image_.begin() + stub::kPeSignatureOffset, '\0');
  }
  return true;
}

bool PackageWriter::PrepareHeaders() {
  std::string table;
  if (spec_.rawLanguageTable) {
    table = *spec_.rawLanguageTable;
  } else {
    std::string error;
    table = LanguageTableOf(spec_.languages, error);
    if (!error.empty()) return Fail(Status::Refused(error));
  }
  std::vector<std::string> strings = {table, UpdateFieldsOf(spec_, spec_.seed)};
  if (spec_.webFields || spec_.webFront) strings.push_back(WebFieldsOf(spec_, spec_.seed));
  headerCount_ = uint8_t(strings.size());
  for (const std::string& text : strings) {
    uint8_t length[4];
    stub::WriteLe32(length, uint32_t(text.size()));
    headers_.append(reinterpret_cast<char*>(length), 4);
    headers_ += text;
  }
  return true;
}

TrailerRecord PackageWriter::TrailerTemplate() const {
  TrailerRecord trailer = stub::NewTrailer(headerCount_);
  if (spec_.headerCount) trailer.SetHeaderCount(uint8_t(*spec_.headerCount));
  for (int i = 0; i < stub::kTempSpaceEntries; ++i) trailer.SetTempSpace(i, tempSpace_[size_t(i)]);
  uint8_t options = 0;
  if (spec_.informTempExtraction) options |= stub::kOptionInformTempExtraction;
  if (spec_.activityBar) options |= stub::kOptionActivityBar;
  if (spec_.trace) options |= stub::kOptionTrace;
  if (launcher_) options |= stub::kOptionCdSpanning;
  trailer.SetOptionBits(options);
  trailer.SetFlag(stub::trailer::kIsWebFront, spec_.webFront);
  trailer.SetFlag(stub::trailer::kConfirmDownload, spec_.confirmDownload);
  trailer.SetFlag(stub::trailer::kCreatesAgent, spec_.createsAgent);
  trailer.SetFlag(stub::trailer::kIsUpdateAgent, spec_.updateAgent);
  return trailer;
}

std::string PackageWriter::VolumeFileName(int volume) const {
  if (volume == 1) return spec_.cdSpanning ? spec_.outPath + ".001" : spec_.outPath;
  return stub::VolumePath(spec_.outPath, volume);
}

uint64_t PackageWriter::Room() const {
  if (spec_.volumeSize == 0) return std::numeric_limits<uint64_t>::max();
  const uint64_t used = out_.Position() + stub::kTrailerSize;
  return used >= spec_.volumeSize ? 0 : spec_.volumeSize - used;
}

bool PackageWriter::StartFile(const std::string& finalPath) {
  // Compared by file identity, so that another name of an input (a link,
  // "dir/../x") is caught as well as the name itself.
  std::vector<std::string> inputs = {spec_.stubPath};
  for (const InputSpec& input : spec_.files) inputs.push_back(input.path);
  inputs.insert(inputs.end(), spec_.otherInputs.begin(), spec_.otherInputs.end());
  for (const std::string& input : inputs)
    if (SameFile(finalPath, input))
      return Fail(Status::Refused("will not write " + finalPath + ": it is the input " + input +
                                  ", which the package would replace"));
  if (!out_.CreateBeside(finalPath)) return Fail("cannot create a file beside " + finalPath + ": " + out_.Error());
  currentPath_ = out_.TempPath();
  currentFinal_ = finalPath;
  pending_.emplace_back(currentPath_, finalPath);
  result_.files.push_back(finalPath);
  return true;
}

bool PackageWriter::StartVolume() {
  ++volume_;
  if (!StartFile(VolumeFileName(volume_))) return false;
  blocksInVolume_ = 0;
  isPeVolume_ = volume_ == 1;
  if (isPeVolume_) {
    out_.Write(image_);
    out_.Write(headers_);
  }
  return true;
}

bool PackageWriter::FinishVolume(bool continued) {
  TrailerRecord trailer = TrailerTemplate();
  trailer.SetHeaderOffset(isPeVolume_ ? uint32_t(image_.size()) : 0);
  if (continued) trailer.SetOptionBits(trailer.OptionBits() | stub::kOptionContinued);
  const uint64_t trailerAt = out_.Position();
  out_.Write(trailer.ToBytes());
  const uint64_t logicalLength = out_.Position();
  if (isPeVolume_ && spec_.storedLength) {
    uint8_t stored[8];
    stub::WriteLe32(stored, uint32_t(logicalLength >> 32));
    stub::WriteLe32(stored + 4, uint32_t(logicalLength));
    out_.PatchAt(stub::kStoredLengthHighOffset, stored, 8);
  }
  if (currentFinal_ == spec_.outPath) out_.Write(spec_.appendBytes);
  result_.totalSize += out_.Position();
  if (!out_.Close()) return WriteFailed();
  for (uint64_t at : corruptAt_) {
    InputFile written;
    char byte = 0;
    if (!written.Open(currentPath_) || written.ReadAt(at, &byte, 1) != 1)
      return Fail("cannot read back " + currentPath_ + ": " + LastSystemError());
    byte = char(byte ^ 0xFF);
    if (!PatchFile(currentPath_, at, &byte, 1)) return Fail("cannot write " + currentPath_ + ": " + LastSystemError());
  }
  corruptAt_.clear();

  // The sum leaves the trailer out, so it is taken over the finished file
  // (appended bytes included, as the stub sees it) and then patched in.
  uint32_t sum = stub::kChecksumOff;
  if (spec_.checksum != ChecksumMode::kOff) {
    InputFile written;
    if (!written.Open(currentPath_)) return Fail("cannot read back " + currentPath_ + ": " + LastSystemError());
    sum = stub::PackageChecksum(written, stub::kTrailerSize);
    if (spec_.checksum == ChecksumMode::kWrong) sum = (sum + 1 == stub::kChecksumOff) ? sum + 2 : sum + 1;
  }
  uint8_t word[4];
  stub::WriteLe32(word, sum);
  if (!PatchFile(currentPath_, trailerAt + stub::trailer::kChecksum, word, 4))
    return Fail("cannot write " + currentPath_ + ": " + LastSystemError());
  trailers_.emplace_back(currentPath_, trailerAt);
  return true;
}

bool PackageWriter::WriteBlock(const std::string& namePart, ContentReader& content, bool compressed, uint64_t budget,
                               uint64_t& taken) {
  taken = 0;
  const uint64_t lengthAt = out_.Position();
  out_.Write("\0\0\0\0", 4);
  uint64_t written = 0;
  const uint64_t dataBudget = budget - 4;
  std::vector<char> piece(stub::kBlockPiece);
  const std::string head = namePart + '\0';

  if (!compressed) {
    out_.Write(head);
    written = head.size();
    while (content.Remaining() > 0 && written < dataBudget) {
      const size_t want = size_t(std::min<uint64_t>({piece.size(), content.Remaining(), dataBudget - written}));
      if (Status s = content.Read(piece.data(), want); !s.Ok()) return Fail(s);
      out_.Write(piece.data(), want);
      written += want;
      taken += want;
    }
  } else {
    Deflater deflater(spec_.compressionLevel);
    if (!deflater.Ok()) return Fail("zlib cannot start a stream");
    // Each piece is sync-flushed, so what was written is exact and the next
    // piece is only taken while its worst case still fits the budget.
    if (!deflater.Feed(head.data(), head.size(), Z_SYNC_FLUSH, out_, written)) return Fail("zlib failed");
    while (content.Remaining() > 0) {
      const uint64_t left = dataBudget - std::min(dataBudget, written + kFinishReserve);
      uint64_t want = std::min<uint64_t>(piece.size(), content.Remaining());
      while (want > 0 && DeflateBound(want) > left) want /= 2;
      if (want == 0) break;
      if (Status s = content.Read(piece.data(), size_t(want)); !s.Ok()) return Fail(s);
      if (!deflater.Feed(piece.data(), size_t(want), Z_SYNC_FLUSH, out_, written)) return Fail("zlib failed");
      taken += want;
    }
    if (!deflater.Feed(nullptr, 0, Z_FINISH, out_, written)) return Fail("zlib failed");
  }
  if (!out_.Ok()) return WriteFailed();
  if (written > dataBudget) return Fail("internal error: a block outgrew its room");

  uint8_t length[4];
  stub::WriteLe32(length, compressed ? uint32_t(written) : uint32_t(-int64_t(written)));
  out_.PatchAt(lengthAt, length, 4);
  ++blocksInVolume_;
  ++result_.blockCount;
  if (int(result_.blockCount) == spec_.corruptBlock && written > 0) {
    // Test aid: the last byte of a zlib block belongs to its Adler-32 check,
    // so the stream then fails to inflate with "incorrect data check".
    corruptAt_.push_back(lengthAt + 4 + written - 1);
  }
  return true;
}

bool PackageWriter::WriteFile(const InputSpec& input, uint64_t size, uint32_t dosTime) {
  ContentReader content;
  if (!content.Open(input.path)) return Fail("cannot read " + input.path + ": " + LastSystemError());
  // The space table was made from the sizes found at the start.
  if (content.Size() != size)
    return Fail(input.path + " changed while the package was built (" + std::to_string(size) + " bytes, then " +
                std::to_string(content.Size()) + "): build again when it no longer changes");
  const std::string namePart = NamePartOf(input.name, dosTime);
  bool first = true;
  while (first || content.Remaining() > 0) {
    const bool hasContent = content.Remaining() > 0;
    const uint64_t room = Room();
    if (room < MinBlockRoom(namePart, hasContent)) {
      if (blocksInVolume_ == 0)
        return Fail(Status::Refused("the volume size " + std::to_string(spec_.volumeSize) +
                                    " leaves no room for a block of " + input.name + " in " + currentFinal_));
      if (!FinishVolume(true) || !StartVolume()) return false;
      continue;
    }
    uint64_t taken = 0;
    const uint64_t budget = std::min({room, spec_.maxBlockBytes, uint64_t(INT32_MAX)});
    if (!WriteBlock(namePart, content, input.compressed, budget, taken)) return false;
    first = false;
  }
  return true;
}

bool PackageWriter::WriteLauncher() {
  // The CD launcher: image and headers only. It relaunches itself from the
  // temp folder, and that copy unpacks the volumes from ".001" on.
  if (!StartFile(spec_.outPath)) return false;
  out_.Write(image_);
  out_.Write(headers_);
  isPeVolume_ = true;
  launcher_ = true;
  const bool ok = FinishVolume(false);
  launcher_ = false;
  return ok;
}

bool PackageWriter::CheckInputs(std::vector<uint64_t>& sizes, std::vector<uint32_t>& times) {
  for (const InputSpec& input : spec_.files) {
    InputFile probe;
    const std::string unreadable = UnreadableReason(input.path);
    if (!unreadable.empty()) return Fail("cannot read " + input.path + ": " + unreadable);
    if (!probe.Open(input.path)) return Fail("cannot read " + input.path + ": " + LastSystemError());
    sizes.push_back(probe.Size());
    times.push_back(input.dosTime ? *input.dosTime : FileDosTime(input.path));
  }
  return true;
}

bool PackageWriter::PatchBlockCounts() {
  // Only now is the number of blocks known. The trailer lies outside the
  // checksum, so it can be set afterwards.
  uint8_t count[4];
  stub::WriteLe32(count, result_.blockCount);
  for (size_t i = 0; i < trailers_.size(); ++i) {
    if (spec_.cdSpanning && i == 0) continue;  // the launcher holds no blocks
    const std::string& path = trailers_[i].first;
    if (!PatchFile(path, trailers_[i].second + stub::trailer::kFileCount, count, 4))
      return Fail("cannot write " + path + ": " + LastSystemError());
  }
  return true;
}

bool PackageWriter::Commit() {
  // Volume 1 (or the launcher) is the first pending file and goes last, so
  // the file that starts the setup never leads on to further volumes of an
  // older package while the others are renamed.
  for (size_t i = pending_.size(); i-- > 0;) {
    std::string error;
    if (!RenameReplacing(pending_[i].first, pending_[i].second, error))
      return Fail("cannot write " + pending_[i].second + ": " + error);
    pending_[i].first.clear();
  }
  return true;
}

void PackageWriter::Discard() {
  out_.Close();
  for (const auto& [temp, final] : pending_)
    if (!temp.empty()) RemoveFile(temp);
  pending_.clear();
}

Status PackageWriter::Build() {
  if (spec_.appendBytes.size() > BuildSpec::kMaxAppendBytes)
    return Status::Usage("the bytes to append are more than " + std::to_string(BuildSpec::kMaxAppendBytes));
  std::vector<uint64_t> sizes;
  std::vector<uint32_t> times;
  if (!CheckInputs(sizes, times) || !PrepareImage() || !PrepareHeaders()) return failure_;
  tempSpace_ = TempSpaceTableOf(sizes);

  if (spec_.cdSpanning && !WriteLauncher()) return failure_;
  if (!StartVolume()) return failure_;
  for (size_t i = 0; i < spec_.files.size(); ++i)
    if (!WriteFile(spec_.files[i], sizes[i], times[i])) return failure_;
  if (!FinishVolume(false)) return failure_;
  if (spec_.corruptBlock > 0 && uint32_t(spec_.corruptBlock) > result_.blockCount)
    return Status::Usage("--corrupt-block " + std::to_string(spec_.corruptBlock) + ": the package has " +
                         std::to_string(result_.blockCount) + " blocks");
  if (!PatchBlockCounts() || !Commit()) return failure_;
  return Status();
}

}  // namespace

Status BuildPackage(const BuildSpec& given, BuildResult& result) {
  result = BuildResult();
  BuildSpec spec = given;
  if (Status names = PrepareNames(spec); !names.Ok()) return names;
  PackageWriter writer(spec, result);
  Status status = writer.Build();
  if (!status.Ok()) result = BuildResult();
  return status;
}

}  // namespace stubpack
