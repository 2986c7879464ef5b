// Fuzzes the path-variable expansion and the server-name rule: texts that come
// from a downloaded information file. A usable expansion is an absolute path;
// a name that passes stays inside the agent's folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "env/PathVariables.h"
#include "update/UpdateSource.h"

namespace {

class FixedValues : public stub::PathValues {
 public:
  std::string Value(stub::PathValue which) const override {
    return which == stub::PathValue::kProgramFilesDir ? "" : "C:\\Folder" + std::to_string(int(which));
  }
  stub::DateTime Now() const override { return stub::DateTime(); }
  stub::LocaleDateFormat Locale() const override { return stub::LocaleDateFormat(); }
  std::string FullPath(const std::string& path) const override { return path; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));  // settings texts end at code 0

  stub::SetInstallDirs("C:\\Prog", "", "D:\\Aux");
  const stub::PathExpansion expansion = stub::ExpandPathVariables(text, "\\", FixedValues());
  if (expansion.ok() && !stub::IsAbsolutePath(expansion.text)) __builtin_trap();

  static const std::vector<std::string> own = stub::AgentOwnFileNames("Prod.AutoUpdate.exe", "Prod.original",
                                                                      "Prod.info");
  if (stub::RefusedServerName(text, own).empty()) {
    const std::string name = stub::PublishedNamePart(text);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:*?") != std::string::npos)
      __builtin_trap();
  }
  return 0;
}
