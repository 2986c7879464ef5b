// The program's entry: start-up of the modules, then the program proper.
#include <windows.h>

#include <cstdlib>

#include "app/Startup.win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return stub::ProgramMain(instance, showCommand);
}

// An escaping exception ends the program plainly: the default handler would
// print a demangled type name nobody sees and costs about 40 KB in every package.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
