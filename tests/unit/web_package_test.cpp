// Internet fronts: the package's place and address, the download question,
// and the agent a front writes from itself.
#include <gtest/gtest.h>

#include <string>

#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "package/WebPackage.h"

using namespace stub;

// A separator is added only when the base does not end in one: a backslash for a local place, a
// slash for a web address.
TEST(WebPackage, PlaceAndAddressJoinWithOneSeparator) {
  EXPECT_EQ(LocalPackagePath("C:\\Downloads", "Real.exe"), "C:\\Downloads\\Real.exe");
  EXPECT_EQ(LocalPackagePath("C:\\", "Real.exe"), "C:\\Real.exe");
  EXPECT_EQ(LocalPackagePath("\\\\server\\share", "Real.exe"), "\\\\server\\share\\Real.exe");
  EXPECT_EQ(PackageAddress("http://host/dir", "Real.exe"), "http://host/dir/Real.exe");
  EXPECT_EQ(PackageAddress("https://host/dir/", "Real.exe"), "https://host/dir/Real.exe");
}

// Only the part after the last slash of either kind is kept. When that is not a plain file name,
// as with a query, a device name or an empty part, "Setup.exe" is used instead.
TEST(WebPackage, DownloadFileNameStaysInsideItsFolder) {
  struct Case { const char* packageName; const char* want; } cases[] = {
      {"Real.exe", "Real.exe"},
      {"files/v2/Real.exe", "Real.exe"},
      {"..\\..\\Windows\\evil.exe", "evil.exe"},
      {"Real.exe?token=1", "Setup.exe"},  // no plain file name
      {"CON", "Setup.exe"},
      {"", "Setup.exe"},
      {"dir/", "Setup.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadFileName(c.packageName), c.want) << c.packageName;
}

// The size must be a positive whole number, with blanks allowed around it; anything else gives -1.
// The question shows megabytes as bytes / 1048576 with three significant digits, so 524288 becomes
// 0.500. A size that cannot be read shows 0.000, and only the exact text <SIZE> is replaced, at
// every occurrence.
TEST(WebPackage, AnnouncedSizeAndQuestion) {
  EXPECT_EQ(AnnouncedPackageSize("52428800"), 52428800);
  EXPECT_EQ(AnnouncedPackageSize(" 17 "), 17);
  for (const char* none : {"", "0", "-5", "12 MB", "abc"}) EXPECT_EQ(AnnouncedPackageSize(none), -1) << none;

  EXPECT_EQ(DownloadQuestionText("Size: <SIZE> MB<P>", "52428800"), "Size: 50.0 MB<P>");
  EXPECT_EQ(DownloadQuestionText("<SIZE>|<SIZE>", "524288"), "0.500|0.500");
  EXPECT_EQ(DownloadQuestionText("Size: <SIZE> MB", "big"), "Size: 0.000 MB");
  EXPECT_EQ(DownloadQuestionText("Size: <size> MB", "524288"), "Size: <size> MB") << "exact case only";
}

namespace {

// The four little-endian bytes of a 32-bit value as a string, ready to patch into a file image.
std::string Le32(uint32_t value) {
  uint8_t b[4];
  WriteLe32(b, value);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// A front: a PE image with a stored length, a trailer, and `appended` bytes after it.
std::string Front(const std::string& appended) {
  // A 0x400-byte image that passes the PE test, with "MZ" at 0 and "PE" at 0x100.
  std::string image(0x400, 'i');
  image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E';
  TrailerRecord trailer;
  trailer.bytes[trailer::kIsWebFront] = 1;
  trailer.SetTrailerLength(kTrailerSize);
  std::string file = image + trailer.ToBytes();
  // The stored length is written as a high word of 0 and a low word equal to image plus trailer,
  // so any appended bytes lie beyond the front's logical end.
  file.replace(kStoredLengthHighOffset, 4, Le32(0));
  file.replace(kStoredLengthLowOffset, 4, Le32(uint32_t(file.size())));
  return file + appended;
}

}  // namespace

// The agent must be exactly the front without its appended bytes and must carry the agent flag
// next to the web-front flag. Every byte before the last five must stay unchanged.
TEST(WebPackage, AgentIsTheFrontUpToItsLogicalEndFlaggedAsAgent) {
  for (const std::string& appended : {std::string(), std::string(300, 's'), std::string(20000, 's')}) {
    const std::string front = Front(appended);
    const std::string agent = AgentImageFromFront(front);
    ASSERT_EQ(agent.size(), front.size() - appended.size()) << "a signature of " << appended.size() << " bytes";
    MemorySource source(agent);
    const TrailerRecord trailer = ReadTrailer(source);
    EXPECT_TRUE(trailer.IsUpdateAgent());
    EXPECT_TRUE(trailer.IsWebFront());
    EXPECT_EQ(agent.substr(0, agent.size() - 5), front.substr(0, agent.size() - 5));
  }
  // A file too short to be a front yields an empty agent.
  EXPECT_EQ(AgentImageFromFront("MZ"), "");
}
