/*
 * Pure string and number helpers for paths, write piece sizes and DOS dates; none of them touches
 * the file system.
 */
#include "util/Files.h"

#include <cstring>

#include "util/Format.h"
#include "util/Text.h"

namespace stub {

std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

static std::string Joined(const std::string& folder, const char* name, size_t nameSize) {
  std::string path = folder;
  path += '\\';
  path.append(name, nameSize);
  return path;
}

std::string PathIn(const std::string& folder, const char* name) { return Joined(folder, name, std::strlen(name)); }

std::string PathIn(const std::string& folder, const std::string& name) {
  return Joined(folder, name.data(), name.size());
}

std::string FileBaseName(const std::string& path, bool allExtensions) {
  std::string name = FileNamePart(path);
  for (size_t dot = name.rfind('.'); dot != std::string::npos; dot = name.rfind('.')) {
    name.erase(dot);
    if (!allExtensions) break;
  }
  return name;
}

// 5 MiB (5242880) gives a tenth, 524288; 20 MiB gives 2097152, which is cut to 1048576.
uint64_t WritePieceSize(uint64_t length) {
  const uint64_t kMaxPiece = 1048576, kMinPiece = 1024;
  if (length <= kMaxPiece) return length;
  uint64_t piece = length / 10;
  if (piece < kMinPiece) piece = kMinPiece;
  return piece > kMaxPiece ? kMaxPiece : piece;
}

std::string DriveRootOf(const std::string& path) {
  if (path.empty()) return {};
  return Format("%c:\\", UpperAscii(path[0]));
}

std::string FreeSpaceQueryFolder(const std::string& path) {
  if (path.empty()) return {};
  if (path.size() < 3) return DriveRootOf(path);
  const std::string normal = ReplaceChar(path, '/', '\\');
  // The search starts at index 3 so that the backslash of a "C:\" root is passed over:
  // "C:\Temp\Setup_1" cuts at index 7, giving "C:\Temp".
  const size_t cut = normal.find('\\', 3);
  return cut == std::string::npos ? normal : normal.substr(0, cut);
}

uint32_t DosDateTimeFrom(const DateTime& when) {
  if (when.year < 1980 || when.year > 2107) return 0;
  // Seven bits of year offset (1980 + 127 = 2107) at bit 9, four bits of month at bit 5 and five
  // bits of day; fields are not range-checked.
  const uint32_t date = uint32_t(when.year - 1980) << 9 | uint32_t(when.month) << 5 | uint32_t(when.day);
  // Seconds are stored halved in five bits, so 59 seconds become 29 and read back as 58.
  const uint32_t time = uint32_t(when.hour) << 11 | uint32_t(when.minute) << 5 | uint32_t(when.second / 2);
  return date << 16 | time;
}

DateTime DateTimeFromDos(uint32_t dosDateTime) {
  const uint32_t date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
  DateTime when;
  when.year = int(1980 + (date >> 9));
  when.month = int(date >> 5 & 15);
  when.day = int(date & 31);
  when.hour = int(time >> 11);
  when.minute = int(time >> 5 & 63);
  when.second = int(time & 31) * 2;
  return when;
}

}  // namespace stub
