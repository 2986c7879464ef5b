#include "update/AgentDownload.h"

#include "util/SystemInfo.h"

namespace stub {

std::string InformFileToken(const std::string& content) {
  const std::string plain = UnscrambleText(content);
  const size_t first = plain.find('|');
  if (first == std::string::npos) return "";
  const size_t second = plain.find('|', first + 1);
  return plain.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace stub
