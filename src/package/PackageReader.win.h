// The Windows-only part of PackageReader.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "package/ByteSource.win.h"
#include "package/PackageReader.h"

namespace stub {

// The same over the file at `path`, opened for reading with sharing allowed.
// A file that cannot be opened reads as an empty one: a zero record (header
// count 2), no PE image, checksum 0.
TrailerRecord ReadTrailer(const std::string& path);
bool IsPeImage(const std::string& path);
uint32_t PackageChecksum(const std::string& path, uint32_t trailerLength);

}  // namespace stub
