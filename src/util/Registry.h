// Read-only registry access: one value addressed by a path text such as
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion and a value name.
// The program never writes the registry.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// The predefined root keys, with the numeric values of their handles.
enum class RegRoot : uint32_t {
  ClassesRoot = 0x80000000,
  CurrentUser = 0x80000001,
  LocalMachine = 0x80000002,
  Users = 0x80000003,
  CurrentConfig = 0x80000005,
  DynData = 0x80000006,
};

// The root for a root name, long (HKEY_LOCAL_MACHINE) or short (HKLM), in any
// case; HKEY_CURRENT_USER for any other name.
RegRoot RegRootFromName(const std::string& name);

struct RegPath {
  RegRoot root = RegRoot::CurrentUser;
  std::string subKey;  // empty: the root key itself
};
// Splits a trimmed path: without a leading "HK" (any case) the whole path is a
// sub-key of HKEY_CURRENT_USER; otherwise the text before the first backslash
// names the root and the rest is the sub-key (no backslash: the root itself).
RegPath SplitRegPath(const std::string& path);

// Registry value types that the text conversion tells apart.
constexpr uint32_t kRegNumber32 = 4;     // 32-bit little-endian number
constexpr uint32_t kRegMultiString = 7;  // strings each ending with a zero byte

// The text form of a value's data: a 4-byte number as unsigned decimal; a
// multi-string of more than 2 bytes with its closing zero bytes dropped and
// every other zero byte shown as "<0>" (a, b gives a<0>b); anything else the
// data up to its first zero byte.
std::string RegDataToText(uint32_t type, const std::string& data);

// Largest value data read, in bytes; longer values read as missing.
constexpr uint32_t kRegValueBufferSize = 10241;

}  // namespace stub
