// The Windows-only part of DebugOut.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/DebugOut.h"

namespace stub {

// Registers the viewer message, sets up the lock and binds DebugOut() to
// DebugMsg. Called once at program start, before any debug text is written.
void StartDebugOut();
// One debug line (as DebugLine) that begins with the process's id and a blank,
// so the lines of a setup, its engine and the agents can be told apart.
void DebugProcessLine(const char* pattern, ...) STUB_FORMAT_CHECK(1, 2);
void DebugProcessLinePacked(unsigned patternOffset, ...);
template <typename... Values>
[[gnu::always_inline]] inline void DebugProcessLine(CheckedPattern<std::type_identity_t<Values>...> pattern,
                                                    Values... values) {
  DebugProcessLinePacked(pattern.Offset(), values...);
}
// Delivers one piece of debug text to the build's targets (kDebugTarget).
void DebugMsg(const char* text);
// The same with the targets and the debug file chosen by the caller (tests).
void DebugMsgTo(const char* text, uint8_t target, const std::string& debugFile);

}  // namespace stub
