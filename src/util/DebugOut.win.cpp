#include <windows.h>

#include <cstdarg>

#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/Format.h"
#include "util/Handles.win.h"

namespace stub {

namespace {

// The registered viewer message; 0 until StartDebugOut has run.
UINT debugMessageId = 0;
// Guards the DebugOut buffer; set up once and kept until the process ends.
CRITICAL_SECTION debugLock;
bool debugLockReady = false;

// How long a viewer may take over one piece before it is given up on: a hung
// viewer must not hang the program that writes debug text.
constexpr UINT kViewerTimeoutMs = 5000;

void EnterDebugLock(void*) { EnterCriticalSection(&debugLock); }
void LeaveDebugLock(void*) { LeaveCriticalSection(&debugLock); }
void DeliverToTargets(const char* piece, void*) { DebugMsg(piece); }

}  // namespace

void StartDebugOut() {
  if (!debugLockReady) {
    InitializeCriticalSection(&debugLock);
    debugLockReady = true;
  }
  debugMessageId = RegisterWindowMessageA(kDebugMessageName);
  DebugOut().SetLock(EnterDebugLock, LeaveDebugLock, nullptr);
  DebugOut().Bind(DeliverToTargets, nullptr);
}

void DebugMsg(const char* text) { DebugMsgTo(text, kDebugTarget, PackedText(kDebugFilePath)); }

void DebugProcessLine(const char* pattern, ...) {
  va_list values;
  va_start(values, pattern);
  DebugOut() << GetCurrentProcessId() << ' ' << FormatList(pattern, values) << EndLine;
  va_end(values);
}

void DebugProcessLinePacked(unsigned patternOffset, ...) {
  va_list values;
  va_start(values, patternOffset);
  DebugOut() << GetCurrentProcessId() << ' ' << FormatList(PackedTextAt(patternOffset), values) << EndLine;
  va_end(values);
}

void DebugMsgTo(const char* text, uint8_t target, const std::string& debugFile) {
  if (!text) return;
  // Appended like the trace: opened shared or created, written, closed at once.
  if (DebugTargetHasFile(target)) AppendToFile(debugFile, NormalizeLineEnds(text));
  if (!DebugTargetHasViewer(target)) return;
  HWND viewer = FindWindowA(kDebugViewerClass, nullptr);
  if (!viewer) return;
  if (debugMessageId == 0) debugMessageId = RegisterWindowMessageA(kDebugMessageName);
  // The viewer reads the text through the atom's name while it handles the
  // message; a text too long for an atom still sends the message, with 0.
  const GlobalAtom atom(GlobalAddAtomA(text));  // for the life of the send
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(viewer, debugMessageId, kDebugViewerParam, LPARAM(atom.get()),
                      SMTO_NORMAL | SMTO_ABORTIFHUNG, kViewerTimeoutMs, &answer);
}

}  // namespace stub
