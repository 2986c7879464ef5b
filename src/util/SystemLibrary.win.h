// System libraries come from the system folder only. A package is usually
// started from a downloads folder, where anyone may have left a DLL named like
// a system library, and the setup runs with administrator rights.
//
// The program's import table names only libraries the system always takes
// from its own folder (kernel32, user32, gdi32, advapi32, msvcrt); everything
// else is loaded at run time, after RestrictLibrarySearch, since the imports
// of an imported library are looked for in the program's folder first and
// before any code of ours runs.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace stub {

// Keeps the program's folder and the current folder out of every later library
// search, including the searches system libraries make for their own helpers:
// the default search becomes the system folder alone where the system offers
// that (Windows 8, and 7 with its loader update), and the current folder is
// dropped everywhere. Called first thing at start.
void RestrictLibrarySearch();

// Loads `name` (a file name such as "riched32.dll") from the system folder by
// its full path; null when it is not there. The library's own imports are
// looked for beside it first, never in the program's folder.
HMODULE LoadSystemLibrary(const char* name);

// The common controls of the version the manifest names (the system's
// side-by-side store keeps it, so it is asked for by name); null when missing.
HMODULE LoadCommonControls();

}  // namespace stub
#endif
