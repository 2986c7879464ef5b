#include <windows.h>

#include "util/Registry.win.h"

namespace stub {

namespace {

// An open registry key, closed on every path.
class RegKey {
 public:
  RegKey(RegRoot root, const std::string& subKey) {
    const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
    if (RegOpenKeyExA(rootKey, subKey.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string ReadRegString(const std::string& path, const std::string& valueName, const std::string& fallback) {
  const RegPath split = SplitRegPath(path);
  RegKey key(split.root, split.subKey);
  if (!key.get()) return fallback;
  std::string data(kRegValueBufferSize, '\0');
  DWORD type = 0, size = kRegValueBufferSize;
  if (RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) !=
      ERROR_SUCCESS)
    return fallback;
  data.resize(size);
  return RegDataToText(type, data);
}

}  // namespace stub
