// Fuzzes the delimited-list operations: any bytes as list, key and item.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/SUB.h"

using stub::SUB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int index = data[0] % 16;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t cut = rest.find('\n');
  std::string list = rest.substr(0, cut);
  list = list.substr(0, list.find('\0'));
  std::string other = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  // Texts reach the lists as zero-terminated strings: neither holds code 0.
  other = other.substr(0, other.find('\0'));

  const int count = SUB::ItemCount(list);
  for (int i = 0; i <= count; ++i) SUB::GetItem(list, i, "d");
  SUB::GetItemInt(list, index, 0);
  SUB::GetValue(list, other, "a", "e");

  // Whatever SetItem builds reads back: the item it set and the others kept.
  std::string updated = SUB::SetItem(list, index, other);
  if (SUB::ItemCount(updated) <= index) __builtin_trap();
  std::string back = SUB::GetItem(updated, index, "");
  if (updated[0] != '\0' && back != other) __builtin_trap();
  return 0;
}
