// The trace log: one time-stamped line per noteworthy step, appended to a file
// beside the running program while tracing is on. The program and its
// transient "X_" copy share the file, so a whole update cycle reads as one story.
//
//   WriteTrace("DoRunStubWin() --- Start");
//
// Writing never fails towards the caller: a line that cannot be written is lost.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

namespace stub {

// The trace file for the program at `programPath`: in the program's folder,
// "X_" put in front of the file name unless it already begins with "X_" (case
// matters), the extension (from the last dot on) replaced by ".log", or ".log"
// appended when there is none. Setup.exe gives X_Setup.log; Prod.AutoUpdate.exe
// and X_Prod.AutoUpdate.exe both give X_Prod.AutoUpdate.log. A path without a
// folder gives the bare file name.
std::string TraceFileNameFor(const std::string& programPath);

// One trace line: the time stamp, a blank, the thread id right-aligned in five
// characters (longer ids whole), the indent, the text and CR LF.
std::string TraceLine(const std::string& stamp, uint32_t threadId, const std::string& indent,
                      const std::string& text);

// The time stamp's pattern: the slash and colon stand for the locale's separators.
constexpr PackedTextKey kTraceStampPattern = "dd/mm/yy HH:NN:SS";
// The indent of every line until SetTraceIndent changes it.
constexpr const char kDefaultTraceIndent[] = "   ";

}  // namespace stub
