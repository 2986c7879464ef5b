// The debug channel: free-form progress text for an optional viewer window.
//
// Usage, from any module:
//
//   #include "util/DebugOut.h"
//   DebugOut() << GetCurrentProcessId() << " ==== PerformAutoUpdate-4 ====" << EndLine;
//
// Text collects in a 128-character buffer and is handed on at every EndLine
// and whenever the buffer fills, so a long line reaches the viewer in pieces
// of at most 128 characters, the last ending with CR LF. Writing never fails
// and never blocks for long: with no viewer running the text is dropped.
//
// The program binds the channel to the viewer at start (StartDebugOut); until
// then, and in the host build, text goes nowhere unless a test binds a sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Format.h"

namespace stub {

// Ends the current debug line: writes CR LF and hands the buffer on.
struct EndLineMarker {};
constexpr EndLineMarker EndLine{};

// Receives one piece of buffered text (zero-terminated, at most 128 characters
// from the stream); `context` is what was given with it at binding.
using DebugDeliver = void (*)(const char* piece, void* context);
// Enter and leave a lock around every write; both get the binding's context.
using DebugLockHook = void (*)(void* context);

// A text sink with a fixed buffer. Not copyable: the program has one, reached
// through DebugOut(); tests make their own.
class DebugSink {
 public:
  static constexpr size_t kBufferSize = 128;

  DebugSink() = default;
  DebugSink(const DebugSink&) = delete;
  DebugSink& operator=(const DebugSink&) = delete;

  // Where full buffers and ended lines go; nullptr drops them. Flushes nothing.
  void Bind(DebugDeliver deliver, void* context);
  // A lock held around each write, so that text written from another thread
  // does not interleave inside the buffer. Either hook may be nullptr.
  void SetLock(DebugLockHook enter, DebugLockHook leave, void* context);

  DebugSink& operator<<(const char* text);
  DebugSink& operator<<(const std::string& text);
  DebugSink& operator<<(char c);
  DebugSink& operator<<(bool value);  // "TRUE" or "FALSE"
  DebugSink& operator<<(int value);
  DebugSink& operator<<(unsigned value);
  DebugSink& operator<<(long value);
  DebugSink& operator<<(unsigned long value);
  DebugSink& operator<<(long long value);
  DebugSink& operator<<(unsigned long long value);
  // Plain decimal with up to three decimals, trailing zeros dropped.
  DebugSink& operator<<(double value);
  DebugSink& operator<<(EndLineMarker);

  // Hands on whatever the buffer holds (nothing when it is empty).
  void Flush();
  // Characters waiting in the buffer.
  size_t Pending() const { return used_; }

 private:
  void Write(const char* text, size_t length);
  void WriteLocked(const char* text, size_t length);
  void FlushLocked();

  char buffer_[kBufferSize] = {};
  size_t used_ = 0;
  DebugDeliver deliver_ = nullptr;
  void* deliverContext_ = nullptr;
  DebugLockHook enter_ = nullptr;
  DebugLockHook leave_ = nullptr;
  void* lockContext_ = nullptr;
};

// The program's debug channel.
DebugSink& DebugOut();
// One whole line on the debug channel, made from a pattern and its values
// (util/Format.h) and ended with CR LF.
void DebugLine(const char* pattern, ...) STUB_FORMAT_CHECK(1, 2);
void DebugLinePacked(unsigned patternOffset, ...);
template <typename... Values>
[[gnu::always_inline]] inline void DebugLine(CheckedPattern<std::type_identity_t<Values>...> pattern,
                                             Values... values) {
  DebugLinePacked(pattern.Offset(), values...);
}

// Decimal text of a double as DebugSink writes it ("12.5", "-3", "0.001");
// "NaN" and "Inf"/"-Inf" for values that are not finite.
std::string DebugNumberText(double value);

// Every CR LF, lone CR and lone LF of `text` turned into CR LF.
std::string NormalizeLineEnds(const std::string& text);

// The build's choice of debug targets: 0 the viewer window only, 1 the debug
// file only, 2 both, anything else nowhere.
constexpr uint8_t kDebugTarget = 0;
constexpr bool DebugTargetHasViewer(uint8_t target) { return target == 0 || target == 2; }
constexpr bool DebugTargetHasFile(uint8_t target) { return target == 1 || target == 2; }

// The viewer's window class, the registered message that carries a piece, the
// first parameter sent with it, and the fixed debug file.
constexpr const char kDebugViewerClass[] = ".VDebug.";
constexpr const char kDebugMessageName[] = ".V_DebugMsg.";
constexpr uint16_t kDebugViewerParam = 1;
constexpr PackedTextKey kDebugFilePath = "C:\\ProgramData\\_vdebug.txt";

}  // namespace stub
