// The Windows-only part of Trace.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "env/Trace.h"
#include "util/Format.h"

namespace stub {

// Tracing is off until the program's start decides; while off nothing is
// written and no file is created.
void SetTraceEnabled(bool enabled);
bool TraceEnabled();
// Replaces the text put between the thread id and the message (" X " marks
// the transient copy's lines).
void SetTraceIndent(const std::string& indent);
// The trace file of the running program, worked out on the first call and kept.
std::string TraceFileName();
// Appends one line for `text` to the trace file while tracing is on; an empty
// text writes the stamp, thread id and indent only. Most lines are fixed texts,
// which callers pass as they are: they become strings only while tracing is on.
void WriteTrace(const std::string& text);
void WriteTrace(const char* text);
// A line made from a pattern and its values (util/Format.h), composed only
// while tracing is on.
void WriteTraceF(const char* pattern, ...) STUB_FORMAT_CHECK(1, 2);
void WriteTracePacked(unsigned patternOffset, ...);
template <typename... Values>
[[gnu::always_inline]] inline void WriteTraceF(CheckedPattern<std::type_identity_t<Values>...> pattern,
                                               Values... values) {
  WriteTracePacked(pattern.Offset(), values...);
}

}  // namespace stub
