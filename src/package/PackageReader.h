// Reading a package volume from its bytes: where its trailer is, the trailer
// itself, the header strings, the checksum, and the walk over its blocks.
// Every length the file claims is checked against what the file holds before
// anything is read or allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/ByteSource.h"
#include "package/PackageFormat.h"

namespace stub {

// "MZ" at offsets 0 and 1 and "PE" at 0x100 and 0x101.
bool IsPeImage(ByteSource& source);

// Where a volume's parts lie, as ReadTrailer finds them.
struct PackageLayout {
  TrailerRecord trailer;      // zero-filled where the file held nothing
  bool isPeImage = false;
  uint64_t physicalSize = 0;
  uint64_t storedLength = 0;  // the image's StoredLength; 0 for none or no PE image
  // The logical length: StoredLength when it is above 0, else the physical size.
  uint64_t logicalLength = 0;
  // The trailer's first byte and its length as the length word says; the
  // start is only meaningful when `trailerFound`.
  uint64_t trailerStart = 0;
  bool trailerFound = false;
};

// Finds and reads the trailer. The last four bytes before the logical end hold
// the trailer's length L; the record takes the first min(74, L) - 4 bytes
// from L bytes before that end and stores min(74, L) as TrailerLength, so an
// older, shorter trailer leaves its later fields zero. A length word below 4,
// or one that reaches before the file's start, leaves the record zero-filled.
// A header count of 0 is read as 2.
PackageLayout ReadLayout(ByteSource& source);
TrailerRecord ReadTrailer(ByteSource& source);

// The header strings of a volume whose trailer carries the magic: `count`
// strings from HeaderOffset, each a 32-bit length and that many bytes. A
// length longer than what is left before the trailer ends the reading: that
// string and the ones after it stay empty.
std::vector<std::string> ReadHeaderStrings(ByteSource& source, const PackageLayout& layout, int count);

// The package checksum over the whole source, leaving out the last
// `trailerLength` bytes before its logical end: every complete 32-bit word of
// each 4096-byte chunk is summed while more than 4 bytes of the counted length
// remain after it, plus 0x4D2 per chunk after which more than 4 remain. A PE
// image with a StoredLength (its low 32 bits, at 0xFC) is summed from offset
// 512 up to that length; other files from 0 up to their size. Files above
// 52428800 bytes give kChecksumOff.
uint32_t PackageChecksum(ByteSource& source, uint32_t trailerLength);
// The test passes when both agree or either is kChecksumOff.
bool ChecksumPasses(uint32_t computed, uint32_t stored);

// One block as the walker finds it.
struct BlockRef {
  uint64_t lengthOffset = 0;  // where its length word lies
  uint64_t dataOffset = 0;    // its first byte after the length word
  uint64_t size = 0;          // |L|
  bool compressed = false;    // L above 0: a zlib stream
  int32_t lengthWord = 0;
};

// Walks the length-prefixed records (header strings, then file blocks) of a
// volume from `start` on. The walk goes on while the position lies before the
// trailer and more than 74 bytes remain before the logical end. A start
// beyond the trailer, or a record whose length word or data would reach into
// the trailer or past the end of the file, stops the walk with an error.
class BlockWalker {
 public:
  BlockWalker(ByteSource& source, const PackageLayout& layout, uint64_t start);

  // The next record; false at the end or on damage (then Damaged() is true).
  bool Next(BlockRef& block);
  bool Damaged() const { return !error_.empty(); }
  // Why the walk stopped early, for a person: which record, where, what it claimed.
  const std::string& Error() const { return error_; }
  // The position after the last record read.
  uint64_t Position() const { return position_; }

 private:
  ByteSource& source_;
  uint64_t position_;
  uint64_t limit_;          // no record may reach beyond this (the trailer's start)
  uint64_t logicalLength_;
  int count_ = 0;
  std::string error_;
};

}  // namespace stub
