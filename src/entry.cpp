// The program's entry: start-up of the modules, then the program proper.
#include <windows.h>

#include "core/Startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return stub::ProgramMain(instance, showCommand);
}
