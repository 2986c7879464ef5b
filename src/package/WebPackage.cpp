/*
 * Joins a front's package names into local paths and download addresses, and picks a file name for
 * a download. It reads the announced package size and puts it into the download question. It
 * decides whether a downloaded file may run as the front's real package, and builds the update
 * agent from the front's own bytes. The last four functions only format error-box markup around an
 * address.
 */
#include "package/WebPackage.h"

#include <algorithm>
#include <cstdarg>

#include "package/PackageReader.h"
#include "package/SetupCommand.h"
#include "package/UnPack.h"
#include "util/Files.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

namespace {

// "0x" and eight upper-case hex digits, by hand: printf's formatter would
// cost the stub some 24 KB for this one text.
std::string Hex32(uint32_t value) {
  std::string text = "0x";
  // Eight digits, from shift 28 down to 0 in steps of 4, high nibble first: 0x1F gives
  // "0x0000001F".
  for (int shift = 28; shift >= 0; shift -= 4) text += PackedText("0123456789ABCDEF")[(value >> shift) & 0xF];
  return text;
}

// The fault, its detail made from a packed pattern and its values.
template <typename... Values>
RealPackageCheck Fault(RealPackageFault fault, CheckedPattern<std::type_identity_t<Values>...> pattern,
                       Values... values) {
  // Returns the fault together with the formatted detail text.
  return {fault, Format(pattern, values...)};
}

}  // namespace

std::string LocalPackagePath(const std::string& folder, const std::string& packageName) {
  // A folder that already ends in a backslash gets the name directly, so "C:\Pkg\" and "a.exe"
  // give "C:\Pkg\a.exe". Every other folder, empty included, goes through PathIn.
  if (!folder.empty() && folder.back() == '\\') return folder + packageName;
  return PathIn(folder, packageName);
}

std::string PackageAddress(const std::string& folderAddress, const std::string& packageName) {
  if (!folderAddress.empty() && folderAddress.back() == '/') return folderAddress + packageName;
  return Format("%s/%s", folderAddress.c_str(), packageName.c_str());
}

std::string DownloadFileName(const std::string& packageName) {
  // The cut is at the last "/" or "\", whichever comes later: "dl/sub\x.exe" gives "x.exe".
  const size_t cut = packageName.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? packageName : packageName.substr(cut + 1);
  // Any name for which UnsafeNameReason gives a reason falls back to the packed "Setup.exe".
  return UnsafeNameReason(name).empty() ? name : PackedText("Setup.exe");
}

int64_t AnnouncedPackageSize(const std::string& webPackageSize) {
  // Parsing uses -1 as its default, so empty or unparsable text gives -1. " 1234 " gives 1234, and
  // "0" or "-5" become -1 through the test below.
  const int64_t size = StrToInt64Def(Trim(webPackageSize), -1);
  return size > 0 ? size : -1;
}

std::string DownloadQuestionText(const std::string& question, const std::string& webPackageSize) {
  // Unlike AnnouncedPackageSize, the default here is 0, so a missing or bad size is still shown as
  // 0 megabytes.
  const int64_t size = StrToInt64Def(Trim(webPackageSize), 0);
  return ReplaceString(question, "<SIZE>", MBText(double(size)));
}

RealPackageCheck CheckRealPackage(ByteSource& file, const TGFileInfo& front, int64_t expectedSize) {
  const PackageLayout layout = ReadLayout(file);
  const TrailerRecord& trailer = layout.trailer;
  // A truncated PE image is tested before the trailer, so a cut download is reported as kDamaged
  // with both byte counts rather than as kNotAPackage.
  if (layout.isPeImage && layout.storedLength > layout.physicalSize)
    return Fault(RealPackageFault::kDamaged, PackedPattern("The file ends after %lld of its %lld bytes."),
                 static_cast<long long>(layout.physicalSize), static_cast<long long>(layout.storedLength));
  if (!layout.trailerFound || !trailer.HasMagic())
    return Fault(RealPackageFault::kNotAPackage, PackedPattern("The file is no setup package."));

  const uint32_t sum = PackageChecksum(file, trailer.TrailerLength());
  if (!ChecksumPasses(sum, trailer.Checksum()))
    return Fault(RealPackageFault::kDamaged, PackedPattern("Its checksum is %s where the package says %s."),
                 Hex32(sum).c_str(), Hex32(trailer.Checksum()).c_str());
  BlockWalker walker(file, layout, trailer.HeaderOffset());
  BlockRef block;
  // The loop body is empty on purpose: walking every block is what lets the walker notice records
  // that run outside the file.
  while (walker.Next(block)) {
  }
  if (walker.Damaged())
    return Fault(RealPackageFault::kDamaged, PackedPattern("Its contents do not fit in the file: %s."),
                 walker.Error().c_str());

  // An expectedSize of -1 (nothing announced) skips the size test. The test comes after the
  // structural checks, so a damaged file reports damage first.
  if (expectedSize >= 0 && layout.physicalSize != uint64_t(expectedSize))
    return Fault(RealPackageFault::kWrongSize, PackedPattern("It has %lld bytes where this setup expects %lld."),
                 static_cast<long long>(layout.physicalSize), static_cast<long long>(expectedSize));
  // The token is compared last, so only a file that passed every package check is ever judged by
  // its token.
  if (!front.SameWebToken(TGFileInfo(file)))
    return Fault(RealPackageFault::kForeignToken, PackedPattern("It belongs to another product."));
  // Value-initialised: fault kNone and an empty detail.
  return {};
}

std::string AgentImageFromFront(const std::string& frontBytes) {
  MemorySource source(frontBytes);
  const PackageLayout layout = ReadLayout(source);
  // The logical length is clipped to the bytes actually given, so a layout that claims more cannot
  // read past the string.
  std::string agent = frontBytes.substr(0, size_t(std::min<uint64_t>(layout.logicalLength, frontBytes.size())));
  if (agent.size() < kTrailerSize) return std::string();
  // Sets the IsUpdateAgent byte inside the last kTrailerSize bytes, which are the trailer because
  // the cut above ends the agent at the logical end.
  agent[agent.size() - kTrailerSize + trailer::kIsUpdateAgent] = 1;
  return agent;
}

std::string IncompleteDownloadText(const std::string& address) {
  // The address is inserted verbatim into the markup pattern. The next three texts are built the
  // same way.
  return Format(
      PackedPattern("<B>The download is incomplete.</B><P><P>URL:  %s<P><P>Please make sure your Internet connection "
                    "is working and try again."),
      address.c_str());
}

std::string WrongSizeText(const std::string& address, const std::string& detail) {
  return Format(
      PackedPattern("<B>The downloaded setup file is not the one this setup expects.</B><P><P>URL:  %s<P><P>%s"),
      address.c_str(), detail.c_str());
}

std::string NotFromPublisherText(const std::string& address) {
  return Format(
      PackedPattern("<B>The downloaded setup file is not from the publisher of this product.</B><P><P>URL:  %s"
                    "<P><P>It was deleted; nothing was installed."),
      address.c_str());
}

std::string NotAsPublishedText(const std::string& address) {
  return Format(PackedPattern("<B>The downloaded file is not the one that was published.</B><P><P>URL:  %s"
                              "<P><P>It was deleted; nothing was installed."),
                address.c_str());
}

}  // namespace stub
