// The setup project of the sample install engine: what to install where, and
// the test aids that make the engine misbehave on purpose.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Project {
  std::string productName;
  std::string targetDir;
  // (extracted file name, destination path below targetDir)
  std::vector<std::pair<std::string, std::string>> files;
  std::string agentFile, agentSettings;
  // test aids
  std::string recordCommandLine;
  std::string recordShowCommand;
  bool hasExitCode = false;
  int exitCode = 0;
  bool keepAtom = false;
  int dialogMs = 0;
  int failAfterFiles = -1;
};

// A destination is safe when it stays below the target folder: relative, no
// drive, no leading separator, no "..", not empty.
bool IsSafeRelativePath(const std::string& path);

}  // namespace engine
