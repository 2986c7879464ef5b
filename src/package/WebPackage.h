// Internet fronts: where a front finds its real package, what it asks before
// downloading it, and whether a file it got that way may be run.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "package/TGFileInfo.h"

namespace stub {

// The package's place in a folder: folder + "\" + name, one backslash between.
std::string LocalPackagePath(const std::string& folder, const std::string& packageName);
// The package's address: address of its folder + "/" + name, one slash between.
std::string PackageAddress(const std::string& folderAddress, const std::string& packageName);
// The file name a download is saved under: the last part of the package name
// (after any "/" or "\"), or "Setup.exe" when that is no plain file name.
std::string DownloadFileName(const std::string& packageName);

// The size a front announces for its real package (WebPackageSize), or -1
// when it announces none (empty, 0, or not a whole number).
int64_t AnnouncedPackageSize(const std::string& webPackageSize);
// The download question with every "<SIZE>" (exact case) replaced by the
// announced size in megabytes (MBText); a size that is no number shows 0.000.
std::string DownloadQuestionText(const std::string& question, const std::string& webPackageSize);

// Why a file may not be run as a front's real package.
enum class RealPackageFault {
  kNone,
  kNotAPackage,   // no trailer with the package magic (an error page, a cut download, another file)
  kDamaged,       // a package whose checksum fails or whose records do not fit in the file
  kWrongSize,     // not the size the front announced
  kForeignToken,  // another product's package: its web token differs from the front's
};

struct RealPackageCheck {
  RealPackageFault fault = RealPackageFault::kNone;
  std::string detail;  // what was found, for a person; empty when all is well
};

// Checks a file before it is run as `front`'s real package, in this order:
// it is a package (trailer, checksum, every record inside the file), it has
// `expectedSize` bytes when that is 0 or more, and it carries the front's web
// token. A file that is no package is never judged by its token.
RealPackageCheck CheckRealPackage(ByteSource& file, const TGFileInfo& front, int64_t expectedSize);

// The update agent a front writes from its own file: the file up to its
// logical end (an appended signature is left out, so the trailer ends the
// agent), with the trailer's IsUpdateAgent byte set. Empty for a file
// shorter than a trailer.
std::string AgentImageFromFront(const std::string& frontBytes);

// The texts of a download that went wrong (markup), for the error box.
std::string IncompleteDownloadText(const std::string& address);
std::string WrongSizeText(const std::string& address, const std::string& detail);
// A package that is not signed by the publisher whose key the program carries.
std::string NotFromPublisherText(const std::string& address);
// A file whose SHA-256 is not the one its information file published.
std::string NotAsPublishedText(const std::string& address);

}  // namespace stub
