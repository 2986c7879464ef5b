// Reading switches ("/NAME=value" or "/NAME") from a command line.
//
// The pure forms take the raw command line and argument 0 (the program's own
// path) so that callers and tests can hand in any line; the process's own line
// is read by the overloads in SwitchesOwn.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

struct CommandLine {
  std::string raw;       // the command line exactly as the system passed it
  std::string argument0; // the program's own full path
};

// The command line without the program itself, trimmed.
std::string ArgumentTail(const CommandLine& line);
// The switch's value: empty when absent, "TRUE" when nothing follows the name;
// a quoted value runs to the next quote, a bare one to the first blank or "/".
std::string SwitchText(const CommandLine& line, const std::string& name);
// SwitchText read by the integer-text rule; `fallback` when absent or not a number.
int64_t SwitchInt(const CommandLine& line, const std::string& name, int64_t fallback);
bool SwitchPresent(const CommandLine& line, const std::string& name);

// The same rules over an already computed argument tail.
std::string SwitchTextInTail(const std::string& tail, const std::string& name);

}  // namespace stub
