#include "package/PackageFormat.h"

namespace stub {

uint32_t ReadLe32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void WriteLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t TrailerRecord::TempSpace(int index) const {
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
