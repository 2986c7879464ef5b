/*
 * Checks the path, disk and date helpers of util/Files.h against tables of inputs and expected
 * outputs. It covers base names with one or all extensions removed, the piece size used when
 * writing a stream, the folder and drive root used for a free-space query, DOS date and time
 * packing, and the name part of a path. Each row prints its input on failure, so one wrong row
 * does not hide the others.
 */
#include <gtest/gtest.h>

#include "util/Files.h"

using namespace stub;

TEST(FileBaseName, RemovesOneOrAllExtensions) {
  // With all set, everything from the first dot of the name part is dropped, so
  // "Setup.AutoUpdate.exe" gives "Setup"; without it only the last dot and what follows go. A name
  // that starts with its dot, such as ".hidden", leaves an empty base, and a path ending in a
  // separator has no name at all.
  struct Case { const char* path; bool all; const char* want; } cases[] = {
      {"Setup.AutoUpdate.exe", false, "Setup.AutoUpdate"},
      {"Setup.AutoUpdate.exe", true, "Setup"},
      {"C:\\Down Loads\\Prod.2024.info", false, "Prod.2024"},
      {"C:\\Down Loads\\Prod.2024.info", true, "Prod"},
      {"C:\\dir.with.dots\\plain", true, "plain"},  // dots in folders never count
      {"D:/web/file.tar.gz", false, "file.tar"},
      {"C:name.txt", false, "name"},
      {"noext", false, "noext"},
      {".hidden", false, ""},
      {"trailing.", false, "trailing"},
      {"C:\\folder\\", false, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileBaseName(c.path, c.all), c.want) << c.path << " all=" << c.all;
}

// Up to 1048576 bytes the whole length is one piece. Above that it is a tenth by integer division
// (1048577 / 10 = 104857), capped at 1048576 for 10 MiB and beyond.
TEST(WritePieceSize, WholeUpToOneMegabyteThenATenthWithinLimits) {
  struct Case { uint64_t length, want; } cases[] = {
      {0, 0},
      {10, 10},
      {1048576, 1048576},             // exactly 1 MiB: one write
      {1048577, 104857},              // just above: a tenth
      {5 * 1048576, 524288},          // 5 MiB in pieces of 512 KiB
      {10485760, 1048576},            // a tenth is 1 MiB
      {50ull * 1048576, 1048576},     // never above 1 MiB
      {6ull * 1024 * 1048576, 1048576},  // multi-gigabyte stream
  };
  for (const auto& c : cases) EXPECT_EQ(WritePieceSize(c.length), c.want) << c.length;
}

TEST(FreeSpace, QueryFolderAndDriveRoot) {
  // In these rows the query folder is the drive plus its first folder level at most
  // ("C:\Temp\Setup_1" gives "C:\Temp"). The root always gets an upper-case letter, while the
  // folder keeps the given case.
  struct Case { const char* path; const char* folder; const char* root; } cases[] = {
      {"C:\\Temp\\Setup_1", "C:\\Temp", "C:\\"},
      {"C:\\Temp", "C:\\Temp", "C:\\"},
      {"c:/temp/setup_1/x", "c:\\temp", "C:\\"},  // slashes count as backslashes
      {"C:\\", "C:\\", "C:\\"},
      {"C:", "C:\\", "C:\\"},
      {"d", "D:\\", "D:\\"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FreeSpaceQueryFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(DriveRootOf(c.path), c.root) << c.path;
  }
}

TEST(DosDateTime, PacksAndUnpacksFieldsWithEvenSeconds) {
  DateTime when{2025, 12, 9, 14, 3, 7};
  const uint32_t packed = DosDateTimeFrom(when);
  // The date half holds years since 1980 from bit 9, the month from bit 5 and the day in the low
  // bits, so 2025 gives 45 << 9.
  EXPECT_EQ(packed >> 16, uint32_t((2025 - 1980) << 9 | 12 << 5 | 9));
  // Seconds are stored halved, so 7 is packed as 3 and reads back as 6 below.
  EXPECT_EQ(packed & 0xFFFF, uint32_t(14 << 11 | 3 << 5 | 3));
  DateTime back = DateTimeFromDos(packed);
  EXPECT_EQ(back.year, 2025);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 9);
  EXPECT_EQ(back.hour, 14);
  EXPECT_EQ(back.minute, 3);
  EXPECT_EQ(back.second, 6);  // DOS times keep even seconds only

  // Years before 1980 and from 2108 on pack to 0. Because 1980-01-01 packs to a non-zero value, 0
  // can only mean out of range.
  EXPECT_EQ(DosDateTimeFrom(DateTime{1979, 12, 31}), 0u);
  EXPECT_EQ(DosDateTimeFrom(DateTime{2108, 1, 1}), 0u);
  EXPECT_NE(DosDateTimeFrom(DateTime{1980, 1, 1}), 0u);
  // 2107 is the last year that fits: 2107 - 1980 = 127 fills the seven bits above bit 9.
  EXPECT_EQ(DateTimeFromDos(DosDateTimeFrom(DateTime{2107, 12, 31, 23, 59, 58})).year, 2107);
}

// The name starts after the last backslash or drive colon; a trailing backslash leaves it empty.
TEST(FileNamePartRule, LastSeparator) {
  EXPECT_EQ(FileNamePart("C:\\a\\b.exe"), "b.exe");
  EXPECT_EQ(FileNamePart("C:b.exe"), "b.exe");
  EXPECT_EQ(FileNamePart("b.exe"), "b.exe");
  EXPECT_EQ(FileNamePart("C:\\a\\"), "");
}
