#include "env/Trace.h"

#include "util/Files.h"
#include "util/Text.h"

namespace stub {

std::string TraceFileNameFor(const std::string& programPath) {
  std::string name = FileNamePart(programPath);
  const std::string folder = programPath.substr(0, programPath.size() - name.size());
  if (name.compare(0, 2, "X_") != 0) name = "X_" + name;
  const size_t dot = name.find_last_of('.');
  // The "X_" in front holds no dot, so a dot found lies in the program's name.
  if (dot != std::string::npos) name.erase(dot);
  name += ".log";
  if (folder.empty()) return name;
  // Exactly one backslash between the folder and the name.
  size_t keep = folder.size();
  while (keep > 0 && (folder[keep - 1] == '\\' || folder[keep - 1] == '/')) --keep;
  return PathIn(folder.substr(0, keep), name);
}

std::string TraceLine(const std::string& stamp, uint32_t threadId, const std::string& indent,
                      const std::string& text) {
  return stamp + " " + PadLeft(IntToStr(threadId), 5, ' ') + indent + text + "\r\n";
}

}  // namespace stub
