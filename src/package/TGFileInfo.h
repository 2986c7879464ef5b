// The package information of one package file: its trailer, its header
// strings (language table, update fields, web fields) and the lookups built on
// them. One object per package file read, owned by whoever creates it.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "package/PackageFormat.h"

namespace stub {

class TGFileInfo {
 public:
  // No file: every field zero, every string empty.
  TGFileInfo();
  // Reads the trailer of `source` and, when it carries the package magic, its
  // header strings (the third only when the header count is 3 or more).
  explicit TGFileInfo(ByteSource& source);
#ifdef _WIN32  // members defined in TGFileInfo.win.cpp; the host build cannot call them
  // The same for the file at `path`; a missing or unreadable file leaves
  // everything zero and empty.
  explicit TGFileInfo(const std::string& path);
#endif

  const TrailerRecord& Trailer() const { return trailer_; }
  uint8_t HeaderCount() const { return trailer_.HeaderCount(); }
  uint32_t FileCount() const { return trailer_.FileCount(); }
  uint32_t TempSpaceTable(int index) const { return trailer_.TempSpace(index); }
  bool InformTempExtraction() const { return trailer_.HasOption(kOptionInformTempExtraction); }
  bool ContinuedVolume() const { return trailer_.HasOption(kOptionContinued); }
  bool CdSpanning() const { return trailer_.HasOption(kOptionCdSpanning); }
  bool ShowActivityBar() const { return trailer_.HasOption(kOptionActivityBar); }
  bool TraceOption() const { return trailer_.HasOption(kOptionTrace); }
  bool IsWebFront() const { return trailer_.IsWebFront(); }
  bool ConfirmDownload() const { return trailer_.ConfirmDownload(); }
  bool CreatesAgent() const { return trailer_.CreatesAgent(); }
  bool IsUpdateAgent() const { return trailer_.IsUpdateAgent(); }

  // The header strings as stored (delimited lists).
  const std::string& LanguageTable() const { return languageTable_; }
  const std::string& UpdateFields() const { return updateFields_; }
  const std::string& WebFields() const { return webFields_; }

  // Update fields.
  std::string InfoURL() const;
  // The file-name part of the information file's name.
  std::string InfoFileName() const;
  // The information file's name without folder and without any extension,
  // followed by ".original".
  std::string OriginalFileName() const;
  std::string AgentFileName() const;
  // The token as stored, or its plain value (UnscrambleToken) when `unscramble`.
  std::string UpdateToken(bool unscramble) const;
  bool SilentSetup() const;
  // The SHA-256 of the publisher's signing key (64 hex digits) that downloaded
  // packages must be signed with; empty for none.
  std::string PublisherPin() const;

  // Web fields (internet fronts and the packages they download).
  std::string WebURL() const;
  std::string WebPackageName() const;
  bool WebNoLocalCopy() const;
  std::string WebToken(bool unscramble) const;
  std::string WebPackageSize() const;
  // The pin the real package's signature must match; empty for none.
  std::string WebPublisherPin() const;
  // Both web tokens pass their check and hold the same value.
  bool SameWebToken(const TGFileInfo& other) const;

  // The bytes the files need on a drive with clusters of `clusterSize` bytes:
  // the space table's entry for the largest rounding unit (512 to 65536) that
  // is not above the cluster size; the exact sum below 512 or for 0.
  double TempSpaceForClusterSize(uint32_t clusterSize) const;

#ifdef _WIN32  // members defined in TGFileInfo.win.cpp; the host build cannot call them
  // TempSpaceForClusterSize for the drive of `folder` (its first three characters).
  double TempSpaceNeeded(const std::string& folder) const;
  // A text of the language chosen for this process (see LanguageChoice), or
  // `fallback` when the key is absent or no language applies.
  std::string LangString(const char* key, const char* fallback) const;
  // "Charset" as an integer (default 0), "FontSize" (default 8), "FontName" (default "Tahoma").
  int32_t Charset() const;
  int32_t FontSize() const;
  std::string FontName() const;
#endif

 private:
  TrailerRecord trailer_;
  std::string languageTable_;
  std::string updateFields_;
  std::string webFields_;
};

// The language entry of `table` for a user whose language is `userLanguage`:
// the first entry whose name (item 0) equals it, both trimmed, case ignored;
// else the only entry of a one-entry table; else the entry named English;
// else "*" (no language).
std::string ChooseLanguageEntry(const std::string& table, const std::string& userLanguage);
// The value of `key` in a language entry, or `fallback` when the key is absent
// or the entry is no language (one character or less). A key present with an
// empty value gives an empty text.
std::string LanguageValue(const std::string& entry, const std::string& key, const std::string& fallback);

// The language entry of a process: chosen from the first table it is asked
// about and kept for every later table, so that all texts of a process come
// from one language.
class LanguageChoice {
 public:
  const std::string& EntryFor(const std::string& table, const std::string& userLanguage);
  bool Chosen() const { return chosen_; }

 private:
  bool chosen_ = false;
  std::string entry_;
};

}  // namespace stub
