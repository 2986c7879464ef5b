/*
 * Runs the eligibility chain. GetOkToPerformAU raises the code once for each test passed, so the
 * code is the number of tests passed and selects its text from a '|'-separated table. The size
 * test measures through a SizeProbe at the address that UpdateSource gives, and adds trace notes
 * only when it fails.
 */
#include "update/Eligibility.h"

#include <cstdint>

#include "update/UpdateSource.h"
#include "util/CodeSize.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/SUB.h"
#include "util/Text.h"

namespace stub {

namespace {

// Field n (from 0) is the text of code n, exactly as the trace has always shown it.
constexpr PackedTextKey kCodeTexts =
    "|Error downloading .INFO file|Error reading .ORIGINAL file|Too early for retesting"
    "|New version is not higher then old version|\"Valid for version\" mismatch|Download file size error|OK|";

}  // namespace

std::string EligibilityCodeText(int code) {
  // The table's seven fields cover codes 0 to kEligibleCode; no other number ever reaches it.
  if (code < 0 || code > kEligibleCode) return {};
  return SUB::GetItem(PackedText(kCodeTexts), code);
}

bool ReAskDue(int64_t now, int64_t last, int64_t interval) {
  // A moment close to the 64-bit limit is no reason to wrap into the past.
  if (interval <= 0 || last > INT64_MAX - interval) return false;
  // The test is strictly after: with last 1000 and interval 60, now 1060 is not yet due and 1061
  // is due.
  return now > last + interval;
}

bool ValidVersionsOK(const std::string& validVersions, int32_t versionOriginal) {
  if (validVersions.empty()) return true;
  // Commas on both sides match whole entries only: version 6 looks for ",6," in ",16,26," and
  // finds nothing.
  return Pos(Format(",%d,", versionOriginal), "," + validVersions + ",") > 0;
}

bool SizesMatch(int32_t expected, int64_t actual) {
  // The difference wraps as a 32-bit value, as the published size is one.
  const int32_t difference = int32_t(uint32_t(uint32_t(int32_t(actual)) - uint32_t(expected)));
  return difference > -100 && difference < 100;
}

STUB_OWN_FRAME bool UpdateSizeOK(const InfoSettings& info, const CheckContext& context, const SizeProbe& probe,
                                 std::vector<std::string>& notes) {
  const bool inform = info.AutoInformOn();
  const std::string name = inform ? info.NameOfInformFile() : info.NameOfUpdateFile();
  const int32_t expected = inform ? info.SizeOfInformFile() : info.SizeOfUpdateFile();

  const std::string refused = RefusedServerName(name, context.ownFileNames);
  if (!refused.empty()) {
    notes.push_back(Format(PackedPattern("  Refused file name \"%s\": %s"), name.c_str(), refused.c_str()));
    return false;
  }
  const SourceAddress source =
      SourceAddressFor(info.DownloadURL_UPDATE(), name, context.testMode, context.testModeURL);
  std::string measured = source.folderPath;
  // The folder is measured first; the web is measured only when the folder has no file, an address
  // exists and the probe reports a connection.
  int64_t actual = probe.FolderFileSize(source.folderPath);
  if (actual < 0 && !source.webAddress.empty() && probe.InternetConnected()) {
    measured = source.webAddress;
    actual = probe.WebFileSize(source.webAddress);
  }
  if (SizesMatch(expected, actual)) return true;
  notes.push_back(Format(PackedPattern("  InfoSize=%lld"), static_cast<long long>(expected)));
  notes.push_back(Format(PackedPattern("  HttpSize=%lld"), static_cast<long long>(actual)));
  notes.push_back("  URL=" + measured);
  if (actual < 0) notes.push_back(PackedText("  The size of the file at the source cannot be told"));
  return false;
}

bool IsInformationFile(const InfoSettings& info) { return info.VersionNew() > 0; }

Eligibility GetOkToPerformAU(bool infoFetched, const OriginalSettings& original, const InfoSettings& info,
                             const CheckContext& context, const SizeProbe& probe) {
  Eligibility result;
  // Each test reads its values only when the tests before it have passed.
  auto passes = [&]() -> bool {
    if (!infoFetched) return false;
    ++result.code;
    if (original.VersionOriginal() <= 0) return false;
    ++result.code;
    // A new stamp skips the re-ask timing; an unchanged stamp passes only when re-asking is due or
    // the user asked for the check.
    const bool newStamp = info.Stamp() != original.Stamp();
    if (!newStamp && !ReAskDue(context.now, original.ReAskSecondsLast(), original.ReAskSecondsInterval()) &&
        !context.interactive)
      return false;
    ++result.code;
    if (info.VersionNew() <= original.VersionOriginal()) return false;
    ++result.code;
    if (!ValidVersionsOK(info.ValidVersions(), original.VersionOriginal())) return false;
    ++result.code;
    if (!UpdateSizeOK(info, context, probe, result.notes)) return false;
    ++result.code;
    return true;
  };
  // The lambda's result is not used; result.code shows how far the chain got, for example 5 after
  // a size mismatch.
  passes();
  result.text = EligibilityCodeText(result.code);
  return result;
}

}  // namespace stub
