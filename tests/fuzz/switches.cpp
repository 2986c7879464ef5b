// Fuzzes the switch reader over arbitrary command lines and program paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "env/Switches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // The first line of the input is the raw command line and the rest is the program path; with no
  // newline the path C:\x\Setup.exe is used.
  size_t cut = input.find('\n');
  stub::CommandLine line{input.substr(0, cut),
                         cut == std::string::npos ? "C:\\x\\Setup.exe" : input.substr(cut + 1)};
  std::string tail = stub::ArgumentTail(line);
  if (tail.size() > line.raw.size()) __builtin_trap();
  for (const char* name : {"/WAIT=", "/SpanDiskFName1=", "/hide", "/STOP=", ""}) {
    std::string value = stub::SwitchText(line, name);
    // A switch value is read from the argument tail, so only the literal TRUE may be longer than
    // it; the integer and presence reads only have to run without failing.
    if (value.size() > tail.size() && value != "TRUE") __builtin_trap();
    stub::SwitchInt(line, name, -1);
    stub::SwitchPresent(line, name);
  }
  return 0;
}
