#include "update/UpdateSource.h"

#include "env/Trace.h"
#include "package/NameRule.h"
#include "util/Files.h"
#include "util/Format.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

std::string PublishedNamePart(const std::string& name) {
  const size_t cut = name.find_last_of("\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string RefusedServerName(const std::string& name, const std::vector<std::string>& ownFileNames) {
  const std::string part = PublishedNamePart(name);
  // A name the stub would refuse inside a package is no safer from a server.
  const std::string unsafe = UnsafeNameReason(part);
  if (!unsafe.empty()) return unsafe;
  for (const std::string& own : ownFileNames) {
    if (!own.empty() && SameTextNoCase(part, own)) return PackedText("the name is one of the agent's own files");
  }
  return {};
}

std::vector<std::string> AgentOwnFileNames(const std::string& agentFileName, const std::string& originalFileName,
                                           const std::string& infoFileName) {
  const std::string agent = FileNamePart(agentFileName);
  const std::string copy = "X_" + agent;
  // The plain agent and its copy share one trace file.
  return {agent, copy, FileNamePart(originalFileName), FileNamePart(infoFileName), TraceFileNameFor(agent)};
}

SourceAddress SourceAddressFor(const std::string& base, const std::string& name, bool testMode,
                               const std::string& testModeURL) {
  SourceAddress source;
  source.name = PublishedNamePart(name);
  const std::string root = testMode ? testModeURL : base;
  source.folderPath = PathIn(root, source.name);
  // A drive path or share is no web address: asking the web for it only fails
  // with a confusing message instead of "not found".
  if (!testMode && !IsFolderSource(root)) source.webAddress = Format("%s/%s", root.c_str(), source.name.c_str());
  return source;
}

bool IsFolderSource(const std::string& source) {
  return (source.size() >= 2 && source[1] == ':') || source.rfind("\\\\", 0) == 0;
}

}  // namespace stub
