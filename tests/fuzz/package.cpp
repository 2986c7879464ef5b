// Fuzzes the package reader: any bytes as a package volume, raw or wrapped in
// a well-formed trailer so that the header strings and the block walk are
// reached. Nothing may be read outside the bytes, every record the walker
// gives must lie before the trailer, and only EZLibError may leave a block.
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

  PackageChecksum(source, layout.trailer.TrailerLength());

  BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
  BlockRef block;
  for (int records = 0; walker.Next(block) && records < 100000; ++records) {
    Check(block.dataOffset + block.size <= bytes.size());
    Check(!layout.trailerFound || block.dataOffset + block.size <= layout.trailerStart);
    uint64_t handedOn = 0;
    try {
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
      Check(!result.hasNamePart || handedOn == result.contentSize);
    } catch (const EZLibError&) {
    }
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
