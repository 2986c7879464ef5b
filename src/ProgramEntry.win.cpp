// The entry point of the shipped window programs, in place of the runtime's
// start-up code, which is not linked (-nostartfiles, 2.5 KB and ten imports).
// That code reads the command line into argv and the environment, sets the
// runtime's file modes and application type and the floating-point unit's
// precision: nothing here uses any of it (the programs read the command line
// with GetCommandLineA, use no C streams, and take the system's floating-point
// defaults). What they need is done here: the check that no reference to DLL
// data waits for patching (src/StartupTrim.win.cpp), the constructors of static
// objects, WinMain with its usual arguments, and exit(), which runs the static
// objects' destructors before the process ends.
#include <windows.h>

#include <cstdlib>

extern "C" {
void _pei386_runtime_relocator();  // the check, src/StartupTrim.win.cpp
// The static objects' constructors, which the linker lists between a first
// entry (-1 or their count) and a null one.
extern void (*__CTOR_LIST__[])();

// Static objects register their destructors here. The runtime library has
// atexit only in its start-up code; the system's C library exports it as data.
int __cdecl atexit(void(__cdecl* function)()) {
  return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1;
}
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int showCommand);

namespace {

// The command line after the program's name (quoted or not) and the blanks
// that follow it, as WinMain receives it.
char* ArgumentsOf(char* line) {
  bool quoted = false;
  for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

// Runs the static objects' constructors, the last listed first, as the
// runtime's __main would (which also walks a list of destructors that stays
// empty here: static objects register theirs with atexit).
void ConstructStaticObjects() {
  size_t count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
}

}  // namespace

extern "C" void __cdecl ProgramEntry() {
  _pei386_runtime_relocator();
  ConstructStaticObjects();
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
  std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, ArgumentsOf(GetCommandLineA()), show));
}
