// The Windows-only part of LanguageName.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "ui/LanguageName.h"

namespace stub {

// The name for the primary language of the thread's locale, read once per process.
std::string UserLanguageName();

}  // namespace stub
