// Small file-system operations shared by the whole program: reads, writes in
// pieces, appends, sizes, free disk space, deleting files and folder trees.
//
// Texts are byte strings, so any file content (non-text bytes included) passes
// through unchanged. Nothing here raises: every failure shows in the result.
// File dates are DOS date-and-time values (date in the high 16 bits, time in
// the low 16 bits, local time); 0 leaves a file's date alone.
#pragma once

#include <cstdint>
#include <string>

#include "util/Dates.h"

namespace stub {

// The file-name part of a path: what follows the last backslash, slash or colon.
std::string FileNamePart(const std::string& path);

// `name` in `folder`: the two joined by one backslash (the folder has none at its end).
std::string PathIn(const std::string& folder, const char* name);
std::string PathIn(const std::string& folder, const std::string& name);

// The file-name part of `path` (after its last "\", "/" or ":") without its
// extension: the text from the last "." on is removed; with `allExtensions`
// repeatedly, until no "." is left. Setup.AutoUpdate.exe gives
// Setup.AutoUpdate, or Setup with the flag.
std::string FileBaseName(const std::string& path, bool allExtensions);

// Largest single write used for a text of `length` bytes: the whole text up to
// 1 MiB; above that a tenth of it, kept within 1 KiB to 1 MiB.
uint64_t WritePieceSize(uint64_t length);

// The folder that the free-space query asks about first: `path` with every "/"
// made "\" and cut before the first "\" at or after its fourth character
// (C:\Temp\Setup_1 gives C:\Temp); a path shorter than 3 characters gives its
// drive root. Empty for an empty path (the system then uses the current drive).
std::string FreeSpaceQueryFolder(const std::string& path);
// The drive root for `path`: its first letter upper-cased + ":\"; empty for an
// empty path.
std::string DriveRootOf(const std::string& path);

// DOS date-and-time values from and to calendar fields (years 1980 to 2107,
// even seconds; the odd second is dropped). A date outside that range gives 0.
uint32_t DosDateTimeFrom(const DateTime& when);
DateTime DateTimeFromDos(uint32_t dosDateTime);

}  // namespace stub
