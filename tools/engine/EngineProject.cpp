/*
 * Accepts a destination only when it is relative, holds no colon, and has no empty, "." or ".."
 * part between separators, so a trailing slash is rejected too.
 */
#include "EngineProject.h"

namespace engine {

bool IsSafeRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace engine
