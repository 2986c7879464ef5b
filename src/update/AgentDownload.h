// The agent's downloads: the information file, the update package and the
// inform file, from a folder (tried first) or a web address; in test mode only
// from the test folder. The package and the inform file must carry the
// agent's own token, or they are deleted at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stub {

enum DownloadKind : uint8_t {
  kInfoDownload = 1,    // the information file: always rewritten beside the agent
  kUpdateDownload = 2,  // the update package: its UpdateToken must match
  kInformDownload = 3,  // the inform file: its token part must match
};

// The token part of an inform file's content (after undoing a whole-text
// scrambling): the text between its first and second "|"; empty without one.
std::string InformFileToken(const std::string& content);

}  // namespace stub

namespace stub {

// --- Windows only ---------------------------------------------------------------

// What one download did.
struct DownloadResult {
  bool fetched = false;   // fetched (and, for kinds 2 and 3, its token matched)
  std::string errorText;  // the transfer's error or the notice shown; may be empty on failure
  std::string source;     // the last address tried
  bool gotContent = false;  // something arrived, even if it was no usable file
};

// Fetches `name` (its name part) from `base` into the agent's folder. A name
// that the server may not give (see RefusedServerName) is fetched from nowhere.
DownloadResult FetchAgentFile(const std::string& base, const std::string& name, DownloadKind kind);
// The same, as the scheduler and the cycles call it.
bool DownloadFileAU(const std::string& base, const std::string& name, DownloadKind kind, std::string& errorText);

// The main window's status line: the kind's caption ("s31" to "s33" of the
// original file) in the original file's font.
void SetDownloadCaption(DownloadKind kind);

// Whether the stored file at `path` carries the agent's own token.
bool TokenMatches(const std::string& path, DownloadKind kind);

// The agent's own files by name, which no server name may equal.
std::vector<std::string> OwnAgentFileNames();

}  // namespace stub
