// Where the agent fetches a file of a release from, and which names a server
// may give it. The same rules serve the download and the size test, so both
// always look at the same place.
#pragma once

#include <string>
#include <vector>

namespace stub {

// The name part the agent uses of a published name: the text after its last
// backslash or colon (sub\Prod.info gives Prod.info).
std::string PublishedNamePart(const std::string& name);

// Why a name from the server may not be stored beside the agent, or empty
// when it may: after taking its name part it must be a plain file name (no
// folder, drive, wildcard, control character, device name, "." or "..") and
// none of the agent's own files (compared without letter case).
std::string RefusedServerName(const std::string& name, const std::vector<std::string>& ownFileNames);

// The agent's own files beside it, by name: the agent, its X_ copy, the two
// settings files and the trace file.
std::vector<std::string> AgentOwnFileNames(const std::string& agentFileName, const std::string& originalFileName,
                                           const std::string& infoFileName);

// The two addresses tried for a file: first as a folder path (base, "\",
// name), then as a web address (base, "/", name). In test mode the test folder
// replaces the base, and neither then nor for a folder base (a drive path or
// share) is the web asked.
struct SourceAddress {
  std::string name;        // the name part
  std::string folderPath;  // tried first
  std::string webAddress;  // empty in test mode and for a folder base
};
SourceAddress SourceAddressFor(const std::string& base, const std::string& name, bool testMode,
                               const std::string& testModeURL);

// A folder source: a drive path (second character a colon) or a share
// (two leading backslashes).
bool IsFolderSource(const std::string& source);

}  // namespace stub
