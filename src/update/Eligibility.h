// Whether a published release is to be offered now: a chain of six tests over
// the two settings files. The chain stops at the first test that fails; the
// number of tests passed is the eligibility code (6: offer it now).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/Settings.h"

namespace stub {

constexpr int kEligibleCode = 6;

// The fixed English text of a code (0..6), as the trace and the developer's
// part of the result box show it; empty for other numbers.
std::string EligibilityCodeText(int code);

// Where the size of the file on the update source is measured. The folder is
// asked first; the web only outside test mode and when connected.
class SizeProbe {
 public:
  virtual int64_t FolderFileSize(const std::string& path) const = 0;  // -1 when no file is there
  virtual bool InternetConnected() const = 0;
  virtual int64_t WebFileSize(const std::string& address) const = 0;  // -1 when the server cannot tell

 protected:
  ~SizeProbe() = default;
};

// What a check knows besides the two files.
struct CheckContext {
  int64_t now = 0;                // GetNowSeconds
  bool interactive = false;       // InteractiveCheck is 1
  bool testMode = false;          // TestMode as last read
  std::string testModeURL;        // replaces the published address in test mode
  std::vector<std::string> ownFileNames;  // the agent's own files: no server name may equal one
};

// The eligibility code with what the trace says about it.
struct Eligibility {
  int code = 0;
  std::string text;                // EligibilityCodeText(code)
  std::vector<std::string> notes;  // trace lines explaining a stop (sizes, refused names)
  bool ok() const { return code == kEligibleCode; }
};

// The re-ask time has come: now is strictly after last + interval, and the
// interval is positive (0 or less never re-asks).
bool ReAskDue(int64_t now, int64_t last, int64_t interval);
// The installed version is in the release's comma list, taken literally
// (",5, 6," does not hold 6); an empty list allows every version.
bool ValidVersionsOK(const std::string& validVersions, int32_t versionOriginal);
// Published and measured sizes match when they differ by less than 100 bytes
// (signed 32-bit difference).
bool SizesMatch(int32_t expected, int64_t actual);

// The size test: the update package's size, or the inform file's when
// AutoInform is on, measured at the source as downloads reach it. A name the
// server may not use fails it; notes say why it failed.
bool UpdateSizeOK(const InfoSettings& info, const CheckContext& context, const SizeProbe& probe,
                  std::vector<std::string>& notes);

// A fetched file is an information file when its [NewSetup] section gives a
// VersionNew above 0; a cut or foreign file (an error page, an empty answer)
// would otherwise read as defaults that mean "any version, no questions".
bool IsInformationFile(const InfoSettings& info);

// The whole chain. `infoFetched`: the information file was fetched and is one
// (a [NewSetup] section with a VersionNew above 0).
Eligibility GetOkToPerformAU(bool infoFetched, const OriginalSettings& original, const InfoSettings& info,
                             const CheckContext& context, const SizeProbe& probe);

}  // namespace stub
