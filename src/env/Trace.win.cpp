#include <windows.h>

#include "env/Switches.win.h"
#include "env/Trace.win.h"
#include "util/Clock.win.h"
#include "util/Files.win.h"

namespace stub {

namespace {
bool traceEnabled = false;
std::string traceIndent = kDefaultTraceIndent;
}  // namespace

void SetTraceEnabled(bool enabled) { traceEnabled = enabled; }

bool TraceEnabled() { return traceEnabled; }

void SetTraceIndent(const std::string& indent) { traceIndent = indent; }

std::string TraceFileName() {
  // The program's own file, read once: the name stays the same for the run.
  static const std::string name = TraceFileNameFor(OwnCommandLine().argument0);
  return name;
}

void WriteTrace(const std::string& text) {
  if (!traceEnabled) return;
  const std::string stamp = FormatDateTime(PackedText(kTraceStampPattern), NowDateTime());
  // Each line is one write, so the program and its copy can append in turn.
  AppendToFile(TraceFileName(), TraceLine(stamp, GetCurrentThreadId(), traceIndent, text));
}

void WriteTrace(const char* text) {
  if (traceEnabled) WriteTrace(std::string(text));
}

void WriteTraceF(const char* pattern, ...) {
  if (!traceEnabled) return;
  va_list values;
  va_start(values, pattern);
  WriteTrace(FormatList(pattern, values));
  va_end(values);
}

void WriteTracePacked(unsigned patternOffset, ...) {
  if (!traceEnabled) return;
  va_list values;
  va_start(values, patternOffset);
  WriteTrace(FormatList(PackedTextAt(patternOffset), values));
  va_end(values);
}

}  // namespace stub
