/*
 * Reads one package's trailer and, when it carries the package magic, two or three header strings,
 * then answers every question by picking a positional item out of those stored strings on each
 * call. The update and web accessors each read one item of their string, and token accessors can
 * unscramble through Token.h. The language helpers choose one entry from the language table (user
 * language, then a lone entry, then English, then "*"), and LanguageChoice keeps the first choice
 * for the rest of the process.
 */
#include "package/TGFileInfo.h"

#include <vector>

#include "package/PackageReader.h"
#include "package/Token.h"
#include "util/Files.h"
#include "util/PackedText.h"
#include "util/SUB.h"
#include "util/Text.h"

namespace stub {

namespace {
enum UpdateItem {
  kInfoURL = 0, kInfoFileName = 1, kAgentFileName = 2, kUpdateToken = 3, kSilentSetup = 4, kPublisherPin = 5
};
enum WebItem {
  kWebURL = 0, kWebPackageName = 1, kWebNoLocalCopy = 2, kWebToken = 3, kWebPackageSize = 4, kWebPublisherPin = 5
};
}  // namespace

TGFileInfo::TGFileInfo() = default;

TGFileInfo::TGFileInfo(ByteSource& source) {
  const PackageLayout layout = ReadLayout(source);
  trailer_ = layout.trailer;
  // Without the magic, the strings stay empty, so every accessor below gives an empty item or
  // false.
  if (!trailer_.HasMagic()) return;
  // Only a trailer counting kHeaderCountWeb or more strings reads the web string; any other count,
  // including a damaged one, reads kHeaderCountPlain strings.
  const int count = trailer_.HeaderCount() >= kHeaderCountWeb ? kHeaderCountWeb : kHeaderCountPlain;
  std::vector<std::string> strings = ReadHeaderStrings(source, layout, count);
  languageTable_ = strings[0];
  updateFields_ = strings[1];
  if (count >= kHeaderCountWeb) webFields_ = strings[2];
}

std::string TGFileInfo::InfoURL() const { return SUB::GetItem(updateFields_, kInfoURL); }

std::string TGFileInfo::InfoFileName() const { return FileNamePart(SUB::GetItem(updateFields_, kInfoFileName)); }

std::string TGFileInfo::OriginalFileName() const {
  return FileBaseName(SUB::GetItem(updateFields_, kInfoFileName), true) + PackedText(".original");
}

std::string TGFileInfo::AgentFileName() const { return SUB::GetItem(updateFields_, kAgentFileName); }

std::string TGFileInfo::UpdateToken(bool unscramble) const {
  const std::string stored = SUB::GetItem(updateFields_, kUpdateToken);
  return unscramble ? UnscrambleToken(stored) : stored;
}

// Only the exact item "1" counts as set; "true" or " 1" give false.
bool TGFileInfo::SilentSetup() const { return SUB::GetItem(updateFields_, kSilentSetup) == "1"; }
std::string TGFileInfo::PublisherPin() const { return SUB::GetItem(updateFields_, kPublisherPin); }

std::string TGFileInfo::WebURL() const { return SUB::GetItem(webFields_, kWebURL); }
std::string TGFileInfo::WebPackageName() const { return SUB::GetItem(webFields_, kWebPackageName); }
bool TGFileInfo::WebNoLocalCopy() const { return SUB::GetItem(webFields_, kWebNoLocalCopy) == "1"; }

std::string TGFileInfo::WebToken(bool unscramble) const {
  const std::string stored = SUB::GetItem(webFields_, kWebToken);
  return unscramble ? UnscrambleToken(stored) : stored;
}

std::string TGFileInfo::WebPackageSize() const { return SUB::GetItem(webFields_, kWebPackageSize); }
std::string TGFileInfo::WebPublisherPin() const { return SUB::GetItem(webFields_, kWebPublisherPin); }

// Compares the stored forms through SameToken, so a token that fails its check matches nothing,
// not even an identical damaged one.
bool TGFileInfo::SameWebToken(const TGFileInfo& other) const { return SameToken(WebToken(false), other.WebToken(false)); }

double TGFileInfo::TempSpaceForClusterSize(uint32_t clusterSize) const {
  double needed = trailer_.TempSpace(0);
  // Entry i is taken when its unit 256 << i (512, 1024, …) fits in the cluster; for 4096, entries
  // 1 to 4 fit, so entry 4 wins. For 0 or under 512, entry 0 stays. The 64-bit shift keeps the
  // unit from overflowing.
  for (int i = 1; i < kTempSpaceEntries; ++i)
    if ((uint64_t(256) << i) <= clusterSize) needed = trailer_.TempSpace(i);
  return needed;
}

std::string ChooseLanguageEntry(const std::string& table, const std::string& userLanguage) {
  const int count = SUB::ItemCount(table);
  auto named = [&](const std::string& name) -> std::string {
    // An unknown user language (an empty name) matches no entry.
    if (Trim(name).empty()) return {};
    for (int i = 0; i < count; ++i) {
      const std::string entry = SUB::GetItem(table, i);
      if (SameTextNoCase(Trim(SUB::GetItem(entry, 0)), Trim(name))) return entry;
    }
    return {};
  };
  std::string entry = named(userLanguage);
  // A lone entry serves any user, even one whose language it does not name, before English is
  // tried.
  if (entry.empty() && count == 1) entry = SUB::GetItem(table, 0);
  if (entry.empty()) entry = named("English");
  // "*" stands for no language: LanguageValue treats any entry of one character or less as none
  // and gives the fallback.
  return entry.empty() ? "*" : entry;
}

std::string LanguageValue(const std::string& entry, const std::string& key, const std::string& fallback) {
  if (entry.size() <= 1) return fallback;
  return SUB::GetValue(entry, key, fallback, "");
}

const std::string& LanguageChoice::EntryFor(const std::string& table, const std::string& userLanguage) {
  // The flag, not the entry's text, marks the choice, so a later call with another table or
  // language returns the first entry unchanged.
  if (!chosen_) {
    entry_ = ChooseLanguageEntry(table, userLanguage);
    chosen_ = true;
  }
  return entry_;
}

}  // namespace stub
