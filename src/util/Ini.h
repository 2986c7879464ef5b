// INI settings files through the system's INI functions: section and key names
// are case-insensitive, a missing file is created by the first write, and a
// value read is cut at kIniValueLimit characters.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

namespace stub {

// Longest value text that a read returns.
constexpr uint32_t kIniValueLimit = 10240;

// The line written to the debug channel when a read finds no memory for its
// buffer; the system's error text follows it.
constexpr PackedTextKey kIniReadFailureLine = "EXCEPTION --- Utils.ReadIniString()  ";

}  // namespace stub
