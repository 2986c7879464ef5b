// The agent's downloads: the information file, the update package and the
// inform file, from a folder (tried first) or a web address; in test mode only
// from the test folder. The package and the inform file must carry the
// agent's own token, or they are deleted at once.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

enum DownloadKind : uint8_t {
  kInfoDownload = 1,    // the information file: always rewritten beside the agent
  kUpdateDownload = 2,  // the update package: its UpdateToken must match
  kInformDownload = 3,  // the inform file: its token part must match
};

// The token part of an inform file's content, still scrambled (SplitInformFile).
std::string InformFileToken(const std::string& content);

}  // namespace stub
