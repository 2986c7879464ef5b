// Parts of the runtime's start-up code that the shipped programs do without.
// The start-up object (still linked into a console program; the window
// programs have their own entry, src/ProgramEntry.win.cpp, which calls the
// relocation check below) asks the runtime library for them by name; defined
// here, the library's versions (5 KB and two sections of the file) are not linked.
//
// - Pseudo-relocation: patches references to data imported from a DLL at run
//   time. The programs import no data, so the linker's list of such references
//   is empty; should a change ever fill it, the program refuses to start.
// - Thread-local storage and its callbacks: no code here keeps data per thread.
//   A library member that did would ask for the runtime's TLS directory,
//   whose object also defines the symbols below: the link would fail loudly.
// - The handler that turns faults into C signals: no code here raises or
//   catches signals; a fault goes to the system's own handling.
// - A user hook for floating-point errors of the maths library: unused.
#include <windows.h>

extern "C" {

// Bounds of the linker's list of references to patch.
extern char __RUNTIME_PSEUDO_RELOC_LIST__;
extern char __RUNTIME_PSEUDO_RELOC_LIST_END__;

void _pei386_runtime_relocator() {
  // The compiler takes two declared objects for distinct and would fold the
  // comparison of their addresses to "unequal": the empty statement hides
  // where one of them lies.
  UINT_PTR listStart = reinterpret_cast<UINT_PTR>(&__RUNTIME_PSEUDO_RELOC_LIST__);
  asm("" : "+r"(listStart));
  if (reinterpret_cast<UINT_PTR>(&__RUNTIME_PSEUDO_RELOC_LIST_END__) != listStart)
    FatalAppExitA(0, "This program was built with references to DLL data it cannot resolve.");
}

int __mingw_initltsdrot_force = 0;
int __mingw_initltsdyn_force = 0;
int __mingw_initltssuo_force = 0;
extern const PIMAGE_TLS_CALLBACK __dyn_tls_init_callback = nullptr;

LPTOP_LEVEL_EXCEPTION_FILTER __mingw_oldexcpt_handler = nullptr;
LONG WINAPI _gnu_exception_handler(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

int _MINGW_INSTALL_DEBUG_MATHERR = 0;
int _matherr(void*) { return 0; }
void __mingw_setusermatherr(int (*)(void*)) {}
}
