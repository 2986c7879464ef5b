// A program without windows that sleeps and ends.
//   proc_sleeper.exe READYFILE [MILLISECONDS]
// Announces itself in READYFILE, then sleeps (default: its whole lifetime).
#include "helper_common.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> arguments = helper::Arguments();
  DWORD sleepMs = helper::kLifetimeMs;
  if (arguments.size() > 1) sleepMs = DWORD(std::stoul(arguments[1]));
  if (!arguments.empty()) helper::Announce(arguments[0], std::to_string(GetCurrentProcessId()));
  Sleep(sleepMs);
  return 0;
}
