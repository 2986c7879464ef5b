// The Windows-only part of Ini.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/Ini.h"

namespace stub {

// The value of `key` in `section` of `file`, at most kIniValueLimit characters.
// `fallback` for an empty section name (the file is not read), a missing file,
// section or key, an empty value, and when no memory for the read is to be
// had (which leaves kIniReadFailureLine on the debug channel).
std::string ReadIniString(const std::string& file, const char* section, const char* key,
                          const std::string& fallback);
// The value read by the integer-text rule (StrToInt64Def); `fallback` when it
// is missing or not a number.
int64_t ReadIniInt64(const std::string& file, const char* section, const char* key, int64_t fallback);
// Writes one value, creating the file and section when missing; true on success.
bool WriteIniString(const std::string& file, const char* section, const char* key, const std::string& value);
// Writes the decimal text of `value`.
bool WriteIniInt64(const std::string& file, const char* section, const char* key, int64_t value);

}  // namespace stub
