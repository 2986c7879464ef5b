// The exit codes of the programs. A setup that ran its install engine ends
// with the engine's code, handed on as it is; these are the codes of a
// process that failed itself. They are small, so that they survive systems
// that keep only the low byte of an exit code.
#pragma once

#include <cstdint>

namespace stub {

constexpr uint32_t kExitOk = 0;
// The package is damaged, incomplete or refused (a bad checksum, a volume of
// another package, no engine, a missing volume in an unattended setup), or
// the engine could not be started.
constexpr uint32_t kExitSetupFailed = 1;
// The user declined (the temp-space question) or cancelled (a disk question).
constexpr uint32_t kExitSetupCancelled = 2;
// The standard library reported a misuse it would have thrown for; the
// program ends at once, as abort() would.
constexpr uint32_t kExitInternalError = 3;
// The temp drive is full: a file could not be unpacked for lack of space.
constexpr uint32_t kExitNoSpace = 4;
// A file or the temp folder could not be written for another reason (a name
// the file system refuses, access denied).
constexpr uint32_t kExitCannotWrite = 5;
// Memory ran out (ERROR_NOT_ENOUGH_MEMORY).
constexpr uint32_t kExitOutOfMemory = 8;

}  // namespace stub
