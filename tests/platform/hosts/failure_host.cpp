// Ends the way the shipped programs do when the runtime fails under them
// (src/RuntimeFailure.win.cpp, linked into every host):
//
//   failure_host /memory   asks for more memory than a 32-bit process can have
//   failure_host /range    asks a string for a part beyond its end
//
// Either way the process shows a message box and ends with its exit code;
// 0 means it went on, which it must not.
#include <windows.h>

#include <string>

#include "env/Switches.win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (stub::SwitchPresent("/memory")) {
    volatile size_t size = 0x7FFFFFF0;  // volatile: the request must really be made
    char* block = new char[size];
    block[size - 1] = 1;
    return block[size - 1] == 1 ? 0 : 1;
  }
  if (stub::SwitchPresent("/range")) {
    volatile size_t beyond = 10;
    return int(std::string("short").substr(beyond).size());
  }
  return 255;
}
