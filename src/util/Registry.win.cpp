/*
 * Reads one registry value as text: the path is split into root and sub-key, the key is opened
 * read-only and held by its owner object, and the data returned is converted by RegDataToText.
 */
#include <windows.h>

#include "util/Handles.win.h"
#include "util/Registry.win.h"

namespace stub {

namespace {

// The key opened for reading; an empty owner when it cannot be opened.
RegistryKey OpenForReading(RegRoot root, const std::string& subKey) {
  // Through LONG, so a root such as 0x80000002 is sign-extended to the predefined handle value on
  // 64-bit builds too.
  const HKEY rootKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
  HKEY key = nullptr;
  if (RegOpenKeyExA(rootKey, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return RegistryKey();
  return RegistryKey(key);
}

}  // namespace

std::string ReadRegString(const std::string& path, const char* valueName, const char* fallback) {
  const RegPath split = SplitRegPath(path);
  const RegistryKey key = OpenForReading(split.root, split.subKey);
  if (!key) return fallback;
  std::string data(kRegValueBufferSize, '\0');
  // size goes in as the buffer size and comes back as the bytes written; a larger value fails the
  // query and gives the fallback.
  DWORD type = 0, size = kRegValueBufferSize;
  if (RegQueryValueExA(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) !=
      ERROR_SUCCESS)
    return fallback;
  // Drops the unused tail of the buffer before conversion.
  data.resize(size);
  return RegDataToText(type, data);
}

}  // namespace stub
