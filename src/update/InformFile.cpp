#include "update/InformFile.h"

#include "util/SystemInfo.h"

namespace stub {

namespace {
// The text before the next "|" at or after `from`, and `from` moved past that
// "|". Without one, the part and everything after it are empty.
std::string TakePart(const std::string& text, size_t& from) {
  const size_t bar = text.find('|', from);
  if (bar == std::string::npos) {
    from = text.size();
    return {};
  }
  std::string part = text.substr(from, bar - from);
  from = bar + 1;
  return part;
}
}  // namespace

InformFileParts SplitInformFile(const std::string& content) {
  const std::string plain = UnscrambleText(content);
  InformFileParts parts;
  size_t at = 0;
  TakePart(plain, at);
  parts.token = TakePart(plain, at);
  TakePart(plain, at);
  TakePart(plain, at);
  parts.message = at < plain.size() ? plain.substr(at) : std::string();
  return parts;
}

}  // namespace stub
