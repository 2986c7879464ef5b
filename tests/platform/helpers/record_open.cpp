// Stands in for a browser: the tests register it as the program that opens
// http and https addresses, so that no browser is needed to see an address
// being opened.
//   record_open.exe LOGFILE ADDRESS...
// Appends the arguments after LOGFILE, joined by " | ", as one line to
// LOGFILE. Started with no arguments (as a program path handed to the shell
// would start it), it appends "started bare" to its own path + ".log".
#include "helper_common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = helper::Arguments();
  if (arguments.empty()) {
    char own[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, own, MAX_PATH);
    helper::AppendLine(std::string(own) + ".log", "started bare");
    return 0;
  }
  std::string line;
  for (size_t i = 1; i < arguments.size(); ++i) line += (i > 1 ? " | " : "") + arguments[i];
  helper::AppendLine(arguments[0], line);
  return 0;
}
