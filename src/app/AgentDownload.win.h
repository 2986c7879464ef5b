// The agent's downloads as the running agent makes them (Windows only).
#pragma once

#include <string>
#include <vector>

#include "update/AgentDownload.h"

namespace stub {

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
