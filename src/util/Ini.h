// INI settings files through the system's INI functions: section and key names
// are case-insensitive, a missing file is created by the first write, and a
// value read is cut at kIniValueLimit characters.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// Longest value text that a read returns.
constexpr uint32_t kIniValueLimit = 10240;

// The line written to the debug channel when a read finds no memory for its
// buffer; the system's error text follows it.
constexpr const char kIniReadFailureLine[] = "EXCEPTION --- Utils.ReadIniString()  ";

}  // namespace stub

namespace stub {

// --- Windows only -------------------------------------------------------------
// The value of `key` in `section` of `file`, at most kIniValueLimit characters.
// `fallback` for an empty section name (the file is not read), a missing file,
// section or key, an empty value, and when no memory for the read is to be
// had (which leaves kIniReadFailureLine on the debug channel).
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& fallback);
// The value read by the integer-text rule (StrToInt64Def); `fallback` when it
// is missing or not a number.
int64_t ReadIniInt64(const std::string& file, const std::string& section, const std::string& key, int64_t fallback);
// Writes one value, creating the file and section when missing; true on success.
bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
// Writes the decimal text of `value`.
bool WriteIniInt64(const std::string& file, const std::string& section, const std::string& key, int64_t value);

}  // namespace stub
