/*
 * Finds switches in a command line in two steps. ArgumentTail first cuts the program's own name
 * off the raw line, and the switch name is then searched case-insensitively in what remains. Every
 * public call recomputes the tail from the CommandLine it is given.
 */
#include "env/Switches.h"

#include "util/Files.h"
#include "util/Text.h"

namespace stub {

std::string ArgumentTail(const CommandLine& line) {
  const std::string name = FileNamePart(line.argument0);
  const std::string& raw = line.raw;

  // The code first looks for the file name followed by a closing quote, so a quoted path is cut
  // together with its quote. For "\"C:\P\a.exe\" /X=1", at is 7 and the cut ends at 12, which
  // leaves "/X=1".
  int at = name.empty() ? 0 : PosNoCase(name + "\"", raw);
  size_t cutLength = name.size() + 1;
  if (at == 0 && !name.empty()) {
    // If no quoted form is found, the code tries the bare file name.
    at = PosNoCase(name, raw);
    cutLength = name.size();
  }
  if (at != 0) {
    std::string rest = raw.substr(size_t(at) - 1 + cutLength);
    // A lone character left over (a stray quote, say) is no argument.
    if (Trim(rest).size() == 1) return std::string();
    return Trim(rest);
  }

  // If the file name is not found, the whole argument0 is searched for and removed wherever it
  // lies.
  int fullAt = line.argument0.empty() ? 0 : PosNoCase(line.argument0, raw);
  if (fullAt != 0) {
    std::string rest = raw;
    rest.erase(size_t(fullAt) - 1, line.argument0.size());
    return Trim(rest);
  }
  return Trim(raw);
}

std::string SwitchTextInTail(const std::string& tail, const std::string& name) {
  // The first match anywhere in the tail counts, including the start of a longer switch name.
  int at = PosNoCase(name, tail);
  if (at == 0 || name.empty()) return std::string();

  std::string after = tail.substr(size_t(at) - 1 + name.size());
  // Only a name that ends the tail gives "TRUE". In "/X /Y", the value of "/X" is cut at the blank
  // and comes back as empty text.
  if (after.empty()) return "TRUE";
  // A value with no closing quote runs to the end of the tail.
  if (after[0] == '"') {
    after.erase(0, 1);
    size_t close = after.find('"');
    if (close != std::string::npos) after.erase(close);
  } else {
    size_t blank = after.find(' ');
    if (blank != std::string::npos) after.erase(blank);
    size_t slash = after.find('/');
    if (slash != std::string::npos) after.erase(slash);
  }
  return Trim(after);
}

std::string SwitchText(const CommandLine& line, const std::string& name) {
  return SwitchTextInTail(ArgumentTail(line), name);
}

int64_t SwitchInt(const CommandLine& line, const std::string& name, int64_t fallback) {
  return StrToInt64Def(SwitchText(line, name), fallback);
}

bool SwitchPresent(const CommandLine& line, const std::string& name) {
  // Presence is only the name found in the tail, with or without a value.
  return !name.empty() && PosNoCase(name, ArgumentTail(line)) != 0;
}

}  // namespace stub
