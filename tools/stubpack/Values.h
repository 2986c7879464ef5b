// The values of stubpack's options: counts, byte sizes, time stamps and
// escaped texts, each read strictly and checked against its range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stubpack {

// A decimal count from `min` to `max`: digits only, no sign, no blanks.
std::optional<uint64_t> ParseCount(const std::string& text, uint64_t min, uint64_t max);

// "12", "64k", "1M", "2G" (1024-based) as a byte count of at most `max`;
// nothing when it is not a size or lies above `max`.
std::optional<uint64_t> ParseSize(const std::string& text, uint64_t max = UINT64_MAX);

// A time for --time: "file" (unset), "none" (0), a DOS date-time in decimal
// or 0x hex, or YYYY-MM-DD[THH:MM[:SS]] local time, from 1980 to 2107. Every
// date must exist ("2024-02-30" does not); a DOS value must name one.
// Nothing when the text is none of these.
std::optional<std::optional<uint32_t>> ParseTime(const std::string& text);

// Whether a DOS date-time names a real moment (1980-01-01 to 2107-12-31, two-second steps).
bool IsValidDosDateTime(uint32_t dosTime);

// "\xNN", "\\", "\n", "\t" in a text given on the command line.
std::string Unescape(const std::string& text);

}  // namespace stubpack
