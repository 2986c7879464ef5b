/*
 * Little-endian helpers, the trailer record's bounded table access and the defaults of a new
 * trailer, shared by the stub and the builder.
 */
#include "package/PackageFormat.h"

namespace stub {

uint32_t ReadLe32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void WriteLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

// Works on any piece of a streamed image: a field is cleared only where it overlaps the piece. A
// piece of 16 bytes at 0xF0 clears 0xF8 to 0xFF (the stored length) and leaves the checksum at
// 0x158 and the entry at 0x198 to later pieces.
void ClearAgentImageFields(uint8_t* piece, uint64_t at, size_t length) {
  static const struct { uint32_t offset, size; } kCleared[] = {
      {kStoredLengthHighOffset, 8}, {kPeChecksumOffset, 4}, {kCertificateEntryOffset, 8}};
  for (const auto& field : kCleared)
    for (uint64_t i = field.offset; i < uint64_t(field.offset) + field.size; ++i)
      if (i >= at && i - at < length) piece[i - at] = 0;
}

uint32_t TrailerRecord::TempSpace(int index) const {
  // An index outside 0 to 8 reads as 0 and, in SetTempSpace, writes nothing, so neither goes past
  // the 74 trailer bytes.
  if (index < 0 || index >= kTempSpaceEntries) return 0;
  return ReadLe32(bytes + trailer::kTempSpace + 4 * size_t(index));
}

void TrailerRecord::SetTempSpace(int index, uint32_t size) {
  if (index < 0 || index >= kTempSpaceEntries) return;
  WriteLe32(bytes + trailer::kTempSpace + 4 * size_t(index), size);
}

TrailerRecord NewTrailer(uint8_t headerCount) {
  TrailerRecord record;
  record.bytes[trailer::kFormatMark] = kFormatMark;
  record.SetHeaderCount(headerCount);
  record.SetMagic(kPackageMagic);
  record.SetTrailerLength(kTrailerSize);
  return record;
}

}  // namespace stub
