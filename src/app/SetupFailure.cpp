/*
 * Turns a failed extraction's outcome into the text of its box and the process exit code.
 * FailureText and FailureExitCode each switch on the outcome's status; the text builders fill
 * markup patterns with the failing file, the system's error text and sizes, and the
 * damaged-package text prefers the language table's "s7" entry.
 */
#include "app/SetupFailure.h"

#include "util/ExitCodes.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

namespace {

// The system's codes for a full disk (ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL).
constexpr uint32_t kHandleDiskFull = 39;
constexpr uint32_t kDiskFull = 112;

constexpr PackedTextKey kBadCrcText = "Bad CRC!<P>This indicates that your setup file might be corrupted...";

}  // namespace

std::string CreateFolderFailureText(const std::string& folder, const std::string& systemError) {
  return Format(PackedPattern("%s<P><P>Unable to create Directory!<P><P>%s"), folder.c_str(), systemError.c_str());
}

std::string SaveFailureText(const std::string& target, const std::string& systemError, uint64_t dataSize,
                            int64_t fileSize, double bytesFree) {
  // Sizes go out as long long; bytesFree is truncated first, so 1500000000.75 free bytes shows as
  // 1500000000.
  return Format(
      PackedPattern(
          "%s<P><P>Unable to save Extracted File!<P><P>%s<P>  Data Size: <T>%lld Bytes<P>  File Size:  <T>%lld "
          "Bytes<P>  Bytes Free: <T>%lld Bytes"),
      target.c_str(), systemError.c_str(), static_cast<long long>(dataSize), static_cast<long long>(fileSize),
      static_cast<long long>(int64_t(bytesFree)));
}

std::string DamagedPackageMessage(LangLookup lang, const std::string& packagePath, const std::string& detail) {
  const std::string own = lang("s7", "");
  // With the package's own "s7" words, the package path is left out and only the detail follows.
  if (!own.empty()) return Format(PackedPattern("%s<P><P>%s"), own.c_str(), detail.c_str());
  return Format(PackedPattern("%s<P><P>The setup file is damaged and cannot be unpacked!<P><P>%s"), packagePath.c_str(),
                detail.c_str());
}

std::string FailureText(const ExtractOutcome& outcome, LangLookup lang, const SaveState& state) {
  switch (outcome.status) {
    case ExtractStatus::kDone:
    case ExtractStatus::kCancelled:
      return {};
    case ExtractStatus::kBadChecksum:
      // The same "s7" key as a damaged package, but with the built-in CRC text as fallback and no
      // file or detail added.
      return lang("s7", PackedText(kBadCrcText));
    case ExtractStatus::kDamaged:
    case ExtractStatus::kVolumeMissing:
      return DamagedPackageMessage(lang, outcome.file, outcome.detail);
    case ExtractStatus::kFolderFailed:
      return CreateFolderFailureText(outcome.file, outcome.detail);
    case ExtractStatus::kSaveFailed:
      return SaveFailureText(outcome.file, outcome.detail, outcome.dataSize, state.fileSize, state.bytesFree);
  }
  // Reached only for a status outside the enum; it gets no box.
  return {};
}

uint32_t FailureExitCode(const ExtractOutcome& outcome) {
  switch (outcome.status) {
    case ExtractStatus::kDone:
      return kExitOk;
    case ExtractStatus::kCancelled:
      return kExitSetupCancelled;
    case ExtractStatus::kBadChecksum:
    case ExtractStatus::kDamaged:
    case ExtractStatus::kVolumeMissing:
      return kExitSetupFailed;
    case ExtractStatus::kFolderFailed:
    case ExtractStatus::kSaveFailed:
      // Only the two disk-full codes give kExitNoSpace: systemError 112 or 39 does, while any
      // other code, 0 included, gives kExitCannotWrite.
      return outcome.systemError == kDiskFull || outcome.systemError == kHandleDiskFull ? kExitNoSpace
                                                                                         : kExitCannotWrite;
  }
  // A status outside the enum counts as a failed setup.
  return kExitSetupFailed;
}

}  // namespace stub
