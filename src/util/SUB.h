// Delimited lists: a text whose first character is its delimiter, holding the
// items between consecutive delimiters, counted from 0 ("|&OK|&Cancel|").
// Keyed lists hold key=value items ("|s0=Welcome|s1=Please wait|").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stub {

class SUB {
 public:
  // 0 for an empty list or one whose last character differs from its first.
  static int ItemCount(const std::string& list);
  // The item, or `fallback` when it is empty or missing.
  static std::string GetItem(const std::string& list, int index, const char* fallback);
  // The item, or empty.
  static std::string GetItem(const std::string& list, int index);
  // The item as a decimal integer (integer-text rule), or `fallback`.
  static int64_t GetItemInt(const std::string& list, int index, int64_t fallback);
  // The value of `key` (matched at an item's start, case ignored, blanks around
  // the key ignored); `whenAbsent` for a missing key, `whenEmpty` for key=.
  static std::string GetValue(const std::string& list, const std::string& key, const std::string& whenAbsent,
                              const std::string& whenEmpty);
  // The list with item `index` set, padding with empty items; when the new text
  // holds the delimiter, the list changes to a delimiter that the items lack.
  static std::string SetItem(const std::string& list, int index, const std::string& item);
  // A list of these items, in linear time: the delimiter is "|" or, when an
  // item holds it, the first of SetItem's other delimiters that no item
  // holds, so the list equals the one SetItem builds item by item.
  static std::string Join(const std::vector<std::string>& items);
};

}  // namespace stub
