// `stubpack release`: the publisher's side of an update. From a built update
// package it writes (or updates) the information file that installed agents
// fetch: where the package lies, its real size, the new version, a fresh
// stamp, which installed versions it may replace and how the agent behaves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Failure.h"

namespace stubpack {

struct ReleaseSpec {
  std::string package;       // the built update package
  std::string out;           // the information file, written or updated
  std::string templateFile;  // optional: keys taken over before the options
  std::string token;         // plain token the package must carry
  std::optional<int32_t> version;  // VersionNew (required, above 0)
  std::optional<int32_t> stamp;    // default: a fresh one, never the previous one
  std::optional<std::string> url;  // DownloadURL_UPDATE
  std::optional<std::string> validVersions;
  std::string informFile;          // optional: the inform file beside the package
  std::string informMessage;       // optional: a text file; informFile is written from it
  bool informScrambled = false;    // the written inform file scrambled as a whole
  std::optional<std::pair<int32_t, int32_t>> informSize;  // AutoInformW, AutoInformH
  // Further keys as section, key, value: the switches and texts given as options.
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> keys;
};

// One INI text kept in its order: sections and keys as written, lines ending CRLF.
class IniText {
 public:
  // Reads "[Section]" and "key=value" lines; other lines are dropped.
  static IniText Parse(const std::string& text);
  // Sets a key (names compared without letter case), adding section and key at the end when new.
  void Set(const std::string& section, const std::string& key, const std::string& value);
  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  // Every key of `other` set here.
  void Merge(const IniText& other);
  std::string Text() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  Section* Find(const std::string& name);
  const Section* Find(const std::string& name) const;
  std::vector<Section> sections_;
};

// The content of an inform file: "Inform|", the scrambled token, "|", the
// version, "||" and the message; with `scrambled`, that text scrambled as a
// whole. The token's random choices and the scrambling key come from `seed`.
std::string InformFileText(const std::string& token, int32_t version, const std::string& message, bool scrambled,
                           uint64_t seed);

// Writes the information file; `report` lists what was written. Refused: a
// package agents would refuse or misread; nothing is written then.
Status WriteRelease(const ReleaseSpec& spec, uint32_t freshStamp, std::string& report);

// Parses the options of `stubpack release` (after the command word).
Status ParseRelease(const std::vector<std::string>& args, ReleaseSpec& spec);

extern const char kReleaseHelp[];

// The whole command: its arguments after the word "release". Prints what it
// wrote, or the help.
Status RunRelease(const std::vector<std::string>& args);

}  // namespace stubpack
