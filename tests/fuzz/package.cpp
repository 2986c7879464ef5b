// Fuzzes the package reader: any bytes as a package volume, raw or wrapped in
// a well-formed trailer so that the header strings and the block walk are
// reached. Nothing may be read outside the bytes, every record the walker
// gives must lie before the trailer, and a block that does not inflate says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/PackageReader.h"
#include "package/TGFileInfo.h"
#include "package/UnPack.h"

using namespace stub;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The checksum rule word by word, as plainly as it can be said: the oracle
// for the chunked, buffered PackageChecksum.
uint32_t PlainChecksum(const std::string& bytes, uint32_t trailerLength) {
  uint64_t size = bytes.size();
  if (size > kChecksumSizeLimit) return kChecksumOff;
  uint64_t start = 0;
  MemorySource source(bytes);
  if (IsPeImage(source)) {
    const uint32_t low = ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + kStoredLengthLowOffset);
    if (low > 0) size = low, start = kChecksumSkippedHead;
  }
  int64_t remaining = int64_t(size) - int64_t(trailerLength) - int64_t(start);
  uint32_t sum = 0;
  for (uint64_t offset = start;; offset += kChecksumChunk) {
    const uint64_t got = offset >= bytes.size() ? 0 : std::min<uint64_t>(kChecksumChunk, bytes.size() - offset);
    for (uint64_t at = 0; at + 4 <= got; at += 4) {
      remaining -= 4;
      if (remaining > 4) sum += ReadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset + at);
    }
    if (remaining > 4) sum += kChecksumOff;
    if (got < kChecksumChunk) break;
  }
  return sum;
}

void Walk(const std::string& bytes) {
  MemorySource source(bytes);
  const PackageLayout layout = ReadLayout(source);
  Check(layout.physicalSize == bytes.size());
  Check(!layout.trailerFound || layout.trailerStart <= layout.logicalLength);
  Check(layout.trailer.HeaderCount() != 0);

  TGFileInfo info(source);
  Check(info.LanguageTable().size() + info.UpdateFields().size() + info.WebFields().size() <= bytes.size());
  info.InfoFileName();
  info.OriginalFileName();
  info.UpdateToken(true);
  info.SameWebToken(info);
  info.TempSpaceForClusterSize(4096);
  ChooseLanguageEntry(info.LanguageTable(), "ENGLISH");

  for (uint32_t trailerLength : {layout.trailer.TrailerLength(), 0u, 74u, 4097u})
    Check(PackageChecksum(source, trailerLength) == PlainChecksum(bytes, trailerLength));

  BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
  BlockRef block;
  for (int records = 0; walker.Next(block) && records < 100000; ++records) {
    Check(block.dataOffset + block.size <= bytes.size());
    Check(!layout.trailerFound || block.dataOffset + block.size <= layout.trailerStart);
    uint64_t handedOn = 0;
    const BlockUnpack result = UnpackBlock(
        source, block,
        [&](const std::string& namePart) {
          Check(namePart.size() <= kMaxNamePart);
          const BlockName name = ParseBlockName(namePart);
          const std::string reason = UnsafeNameReason(name.fileName);
          // Whatever is accepted is a plain name.
          if (reason.empty()) Check(name.fileName.find_first_of("\\/:") == std::string::npos && name.fileName != "..");
          return true;
        },
        [&](const char*, size_t size) { handedOn += size; }, nullptr);
    // A stream that does not inflate says why; only a stored block can stop short.
    Check(result.zlibError.empty() || block.compressed);
    Check(result.complete || !block.compressed);
    Check(!result.zlibError.empty() || !result.hasNamePart || handedOn == result.contentSize);
  }
  Check(!walker.Damaged() || !walker.Error().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  Walk(body);
  if (data[0] & 1) {
    // The bytes as the payload of a well-formed volume: a trailer with the
    // magic, its header offset at 0 and a header count from the first byte.
    TrailerRecord trailer = NewTrailer(uint8_t(data[0] >> 1 & 3));
    Walk(body + trailer.ToBytes());
  }
  return 0;
}
