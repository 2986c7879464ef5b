// The Windows-only part of Registry.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/Registry.h"

namespace stub {

// The value's text (RegDataToText) from the key at `path` (SplitRegPath); an
// empty value name reads the key's default value. `fallback` when the key
// cannot be opened for reading or the value is missing or longer than the
// buffer. An existing empty value gives empty text.
std::string ReadRegString(const std::string& path, const char* valueName, const char* fallback);

}  // namespace stub
