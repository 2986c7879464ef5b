// The Windows-only part of TGFileInfo.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "package/ByteSource.win.h"
#include "package/TGFileInfo.h"

namespace stub {

// The process's language choice, used by TGFileInfo::LangString.
LanguageChoice& ProcessLanguageChoice();

}  // namespace stub
