/*
 * Tests registry path splitting, root-name lookup and the conversion of raw value data to text,
 * each through a table checked row by row. SplitRegPath trims the path, treats a first part
 * beginning with "HK" as a root name, and falls back to the current user's root for unknown or
 * absent names. RegDataToText reads 4-byte numbers as unsigned little-endian values, joins
 * multi-strings with "<0>", and cuts the other types shown at their first NUL.
 */
#include <gtest/gtest.h>

#include "util/Registry.h"

using namespace stub;

TEST(Registry, SplitRegPathFindsRootAndSubKey) {
  // "HKXY" and "HKEY_PERFORMANCE_DATA" show that an unrecognised "HK" part is still removed from
  // the sub key, while "Software\X" keeps its whole text. A root followed only by a backslash
  // leaves an empty sub key.
  struct Case { const char* path; RegRoot root; const char* subKey; } cases[] = {
      {"HKLM\\SOFTWARE\\X", RegRoot::LocalMachine, "SOFTWARE\\X"},
      {"Software\\X", RegRoot::CurrentUser, "Software\\X"},  // no "HK": a key of the current user
      {"hklm\\software", RegRoot::LocalMachine, "software"},
      {"HKXY\\Software", RegRoot::CurrentUser, "Software"},  // unknown root name
      {"HKLM", RegRoot::LocalMachine, ""},                   // the root key itself
      {"  HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\t\r\n", RegRoot::LocalMachine, "SOFTWARE\\Microsoft"},
      {"HKEY_CLASSES_ROOT\\.txt", RegRoot::ClassesRoot, ".txt"},
      {"HKCR\\.txt", RegRoot::ClassesRoot, ".txt"},
      {"HKEY_CURRENT_USER\\Software\\A\\B", RegRoot::CurrentUser, "Software\\A\\B"},
      {"HKU\\.DEFAULT", RegRoot::Users, ".DEFAULT"},
      {"HKEY_USERS\\.DEFAULT", RegRoot::Users, ".DEFAULT"},
      {"HKCC\\System", RegRoot::CurrentConfig, "System"},
      {"HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig, ""},
      {"HKDD\\x", RegRoot::DynData, "x"},
      {"HKEY_DYN_DATA\\x", RegRoot::DynData, "x"},
      {"HKEY_PERFORMANCE_DATA\\x", RegRoot::CurrentUser, "x"},
      {"Hk", RegRoot::CurrentUser, ""},
      {"", RegRoot::CurrentUser, ""},
      {"HKLM\\", RegRoot::LocalMachine, ""},
  };
  for (const auto& c : cases) {
    const RegPath split = SplitRegPath(c.path);
    EXPECT_EQ(split.root, c.root) << c.path;
    EXPECT_EQ(split.subKey, c.subKey) << c.path;
  }
}

TEST(Registry, RootHandlesHaveTheSystemValues) {
  // The enum values are the Windows predefined root key handles. Lookup ignores case, and any name
  // it does not know gives CurrentUser.
  EXPECT_EQ(uint32_t(RegRootFromName("hkey_classes_root")), 0x80000000u);
  EXPECT_EQ(uint32_t(RegRootFromName("HkCu")), 0x80000001u);
  EXPECT_EQ(uint32_t(RegRootFromName("HKLM")), 0x80000002u);
  EXPECT_EQ(uint32_t(RegRootFromName("HKU")), 0x80000003u);
  EXPECT_EQ(uint32_t(RegRootFromName("HKCC")), 0x80000005u);
  EXPECT_EQ(uint32_t(RegRootFromName("HKDD")), 0x80000006u);
  EXPECT_EQ(RegRootFromName(" HKLM"), RegRoot::CurrentUser);  // names are compared exactly
  EXPECT_EQ(RegRootFromName("HKLMX"), RegRoot::CurrentUser);
}

TEST(Registry, ValueDataBecomesText) {
  const uint32_t kString = 1, kExpand = 2, kBinary = 3, kQword = 11;
  // Bytes 34 12 00 00 read little-endian as 0x1234, which is 4660. Multi-strings longer than 2
  // bytes lose their final pair of NULs and turn each remaining NUL into "<0>", so
  // "one\0\0two\0\0" keeps two markers in a row.
  struct Case { uint32_t type; std::string data; std::string want; } cases[] = {
      {kRegNumber32, std::string("\xFF\xFF\xFF\xFF", 4), "4294967295"},
      {kRegNumber32, std::string("\x01\x00\x00\x00", 4), "1"},
      {kRegNumber32, std::string("\x00\x00\x00\x80", 4), "2147483648"},  // unsigned, not negative
      {kRegNumber32, std::string("\x34\x12\x00\x00", 4), "4660"},
      {kRegNumber32, std::string("AB\0", 3), "AB"},  // a number of the wrong size reads as text
      {kRegMultiString, std::string("a\0b\0\0", 5), "a<0>b"},
      {kRegMultiString, std::string("one\0\0two\0\0", 10), "one<0><0>two"},
      {kRegMultiString, std::string("abc\0\0", 5), "abc"},
      {kRegMultiString, std::string("\0\0", 2), ""},
      {kRegMultiString, std::string("a\0", 2), "a"},  // 2 bytes or less: read as text
      {kString, std::string("text\0", 5), "text"},
      {kString, std::string("text\0junk", 9), "text"},
      {kString, std::string("unterminated"), "unterminated"},
      {kString, std::string("\0", 1), ""},
      {kString, "", ""},
      {kExpand, std::string("%TEMP%\\x\0", 9), "%TEMP%\\x"},
      {kBinary, std::string("\x01\x02\0\x03", 4), "\x01\x02"},
      {kQword, std::string("\x05\0\0\0\0\0\0\0", 8), "\x05"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegDataToText(c.type, c.data), c.want) << "type " << c.type;
}
