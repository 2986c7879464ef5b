// The program's entry: start-up of the modules, then the program proper.
#include <windows.h>

#include "app/Startup.win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return stub::ProgramMain(instance, showCommand);
}
