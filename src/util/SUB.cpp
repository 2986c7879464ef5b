/*
 * Keeps a list in one string whose first character is its delimiter and which closes every item
 * with that delimiter, as in |a|b|. Reading walks the delimiters; writing rebuilds the whole list
 * with a zero placeholder and then picks a delimiter that no item contains.
 */
#include "util/SUB.h"

#include "util/Text.h"

namespace stub {

int SUB::ItemCount(const std::string& list) {
  // Every delimiter after the first closes an item: |a|b| counts 2, while |a|b counts 0 since its
  // last character is not the delimiter.
  if (list.empty() || list.back() != list.front()) return 0;
  int count = 0;
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] == list[0]) ++count;
  return count;
}

std::string SUB::GetItem(const std::string& list, int index, const char* fallback) {
  if (list.empty() || index < 0) return fallback;
  const char delimiter = list[0];
  size_t itemStart = 1;
  int number = 0;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] != delimiter) continue;
    // An item not closed by a delimiter is never returned, so |a|b gives the fallback at index 1.
    if (number == index) {
      std::string item = list.substr(itemStart, i - itemStart);
      // An empty item reads as absent: |a||c| at index 1 gives the fallback.
      return item.empty() ? fallback : item;
    }
    ++number;
    itemStart = i + 1;
  }
  return fallback;
}

std::string SUB::GetItem(const std::string& list, int index) { return GetItem(list, index, ""); }

int64_t SUB::GetItemInt(const std::string& list, int index, int64_t fallback) {
  return StrToInt64Def(GetItem(list, index), fallback);
}

std::string SUB::GetValue(const std::string& list, const std::string& key, const std::string& whenAbsent,
                          const std::string& whenEmpty) {
  if (list.size() <= 2 || list.back() != list.front()) return whenAbsent;
  const std::string d(1, list[0]);
  std::string searchKey = d + key;
  // A key already ending with = is not given a second one.
  if (searchKey.back() != '=') searchKey += '=';

  // Blanks after a delimiter and before = are removed, so | k = v| finds k; a blank after = stays
  // in the value.
  std::string work = ReplaceString(list, d + " ", d);
  work = ReplaceString(work, " =", "=");

  // PosNoCase counts from 1, 0 meaning not found: in |a=1|b=2| the key b finds |b= at 5, so the
  // value starts at 5 - 1 + 3 = 7 and runs to the next delimiter: 2.
  int at = PosNoCase(searchKey, work);
  if (at == 0) return whenAbsent;
  size_t valueStart = size_t(at) - 1 + searchKey.size();
  size_t valueEnd = work.find(d, valueStart);
  std::string value = work.substr(valueStart, valueEnd == std::string::npos ? std::string::npos : valueEnd - valueStart);
  return value.empty() ? whenEmpty : value;
}

namespace {

// The first delimiter that `text` lacks ("|" when it can be), code 0 when
// it holds them all.
char DelimiterFor(const std::string& text) {
  static const char kCandidates[] = "|*^!~@#$&\xFF";
  // Stops short of the string's closing zero, so code 0 comes back only when every candidate
  // occurs.
  for (size_t i = 0; i + 1 < sizeof kCandidates; ++i)
    if (text.find(kCandidates[i]) == std::string::npos) return kCandidates[i];
  return '\0';
}

}  // namespace

std::string SUB::SetItem(const std::string& list, int index, const std::string& item) {
  if (index < 0) return list;
  // An empty list starts as | with no items.
  const std::string source = list.empty() ? "|" : list;
  const char delimiter = source[0];
  int count = ItemCount(source);
  // Setting past the end pads with empty items: |a|b| with index 3 and c gives |a|b||c|.
  if (count <= index) count = index + 1;

  // Build with a provisional delimiter of code 0, then pick the real one.
  const char provisional = '\0';
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += provisional;
    result += i == index ? item : GetItem(source, i);
  }
  result += provisional;

  // The list's own delimiter stays unless the new content holds it; then the first candidate
  // missing from the content takes over, so |a| with x|y at index 1 becomes *a*x|y*.
  const char chosen = result.find(delimiter) == std::string::npos ? delimiter : DelimiterFor(result);
  return ReplaceChar(result, provisional, chosen);
}

std::string SUB::Join(const std::vector<std::string>& items) {
  // Room for the opening delimiter and one after each item; {a, b} gives |a|b|, and no items give
  // |.
  size_t size = 1;
  for (const std::string& item : items) size += item.size() + 1;
  std::string result;
  result.reserve(size);
  const char provisional = '\0';
  for (const std::string& item : items) result += provisional + item;
  result += provisional;
  return ReplaceChar(result, provisional, DelimiterFor(result));
}

}  // namespace stub
