/*
 * Implements the buffered debug sink. Every << operator ends in Write or WriteLocked: the text is
 * copied into the fixed buffer, and the buffer goes to the bound deliver function whenever it
 * fills. EndLine adds CR LF and flushes. Public entry points take the optional lock hooks through
 * a scoped guard; the *Locked methods expect the lock to be held already, so they call each other
 * without entering it again. DebugLine formats a pattern with its values and writes one whole line
 * to the program's single sink, while DebugNumberText and NormalizeLineEnds are text helpers used
 * alongside it.
 */
#include "util/DebugOut.h"

#include <cmath>
#include <cstring>

#include "util/Format.h"
#include "util/Text.h"

namespace stub {

namespace {

// Scoped enter/leave of the sink's lock hooks.
class HookGuard {
 public:
  // Enter runs here and leave runs in the destructor, so the lock is released on every return
  // path; a null hook is skipped, which is the state before SetLock is called.
  HookGuard(DebugLockHook enter, DebugLockHook leave, void* context)
      : leave_(leave), context_(context) {
    if (enter) enter(context);
  }
  ~HookGuard() {
    if (leave_) leave_(context_);
  }
  HookGuard(const HookGuard&) = delete;
  HookGuard& operator=(const HookGuard&) = delete;

 private:
  DebugLockHook leave_;
  void* context_;
};

}  // namespace

// Holds the lock so that a write on another thread never sees the new deliver function paired with
// the old context.
void DebugSink::Bind(DebugDeliver deliver, void* context) {
  HookGuard guard(enter_, leave_, lockContext_);
  deliver_ = deliver;
  deliverContext_ = context;
}

// Changes the hooks without holding any lock, since the hooks it would use are the ones being
// replaced.
void DebugSink::SetLock(DebugLockHook enter, DebugLockHook leave, void* context) {
  enter_ = enter;
  leave_ = leave;
  lockContext_ = context;
}

void DebugSink::Write(const char* text, size_t length) {
  HookGuard guard(enter_, leave_, lockContext_);
  WriteLocked(text, length);
}

// Caller holds the lock. With used_ at 100 and 60 characters to write, 28 fill the buffer and are
// flushed, then the other 32 start a new buffer.
void DebugSink::WriteLocked(const char* text, size_t length) {
  while (length > 0) {
    const size_t room = kBufferSize - used_;
    const size_t take = length < room ? length : room;
    std::memcpy(buffer_ + used_, text, take);
    used_ += take;
    text += take;
    length -= take;
    // A full buffer is handed on at once, so no piece exceeds the buffer.
    if (used_ == kBufferSize) FlushLocked();
  }
}

void DebugSink::Flush() {
  HookGuard guard(enter_, leave_, lockContext_);
  FlushLocked();
}

// The piece is copied to the stack with a terminator because a full buffer has no room for one; a
// delivery that writes debug text again therefore cannot overwrite the piece it is reading.
void DebugSink::FlushLocked() {
  if (used_ == 0) return;
  char piece[kBufferSize + 1];
  std::memcpy(piece, buffer_, used_);
  piece[used_] = '\0';
  // The buffer is empty again whatever the delivery does: a failing viewer
  // must not make the next line repeat this one.
  used_ = 0;
  if (deliver_) deliver_(piece, deliverContext_);
}

DebugSink& DebugSink::operator<<(const char* text) {
  if (text) Write(text, std::strlen(text));
  return *this;
}

DebugSink& DebugSink::operator<<(const std::string& text) {
  Write(text.data(), text.size());
  return *this;
}

DebugSink& DebugSink::operator<<(char c) {
  Write(&c, 1);
  return *this;
}

DebugSink& DebugSink::operator<<(bool value) { return *this << BoolText(value); }

DebugSink& DebugSink::operator<<(int value) { return *this << static_cast<long long>(value); }
DebugSink& DebugSink::operator<<(unsigned value) { return *this << static_cast<unsigned long long>(value); }
DebugSink& DebugSink::operator<<(long value) { return *this << static_cast<long long>(value); }
DebugSink& DebugSink::operator<<(unsigned long value) { return *this << static_cast<unsigned long long>(value); }

DebugSink& DebugSink::operator<<(long long value) {
  // DecimalDigits is handed the end of the array and returns where the text begins; the printed
  // value is the span between. 24 bytes exceed the 20 digits of the largest 64-bit value plus a
  // sign.
  char text[24];
  char* end = text + sizeof text;
  char* start = DecimalDigits(value, end);
  Write(start, size_t(end - start));
  return *this;
}

DebugSink& DebugSink::operator<<(unsigned long long value) {
  char text[24];
  char* end = text + sizeof text;
  char* start = DecimalDigits(value, end);
  Write(start, size_t(end - start));
  return *this;
}

DebugSink& DebugSink::operator<<(double value) { return *this << DebugNumberText(value); }

// CR LF and the flush happen under one lock, so another thread's text cannot slip between the line
// end and its delivery.
DebugSink& DebugSink::operator<<(EndLineMarker) {
  HookGuard guard(enter_, leave_, lockContext_);
  WriteLocked("\r\n", 2);
  FlushLocked();
  return *this;
}

// Constructed on first use, then shared by the whole program.
DebugSink& DebugOut() {
  static DebugSink sink;
  return sink;
}

// The line is formatted into one string before it is written, so no part of the pattern reaches
// the sink before the formatting completes.
void DebugLine(const char* pattern, ...) {
  va_list values;
  va_start(values, pattern);
  DebugOut() << FormatList(pattern, values) << EndLine;
  va_end(values);
}

void DebugLinePacked(unsigned patternOffset, ...) {
  va_list values;
  va_start(values, patternOffset);
  DebugOut() << FormatList(PackedTextAt(patternOffset), values) << EndLine;
  va_end(values);
}

// 12.5 gives 12500 thousandths, so "12" and fraction 500; the decimals "500" lose trailing zeros
// to give "12.5". -0.0004 rounds to 0 thousandths and prints "0", since the sign is dropped for
// zero.
std::string DebugNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  // Beyond 2^63 thousandths the value is written in whole units only.
  std::string text;
  char digits[24];
  char* end = digits + sizeof digits;
  // 9.2e18 lies below 2^63, so the conversion to long long cannot overflow.
  if (magnitude * 1000.0 < 9.2e18) {
    // Rounded half away from zero, as llround does (the magnitude is not negative).
    const unsigned long long thousandths =
        static_cast<unsigned long long>(static_cast<long long>(magnitude * 1000.0 + 0.5));
    text.assign(DecimalDigits(thousandths / 1000, end), end);
    unsigned fraction = unsigned(thousandths % 1000);
    if (fraction != 0) {
      char decimals[4] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
      int length = 3;
      while (decimals[length - 1] == '0') --length;
      text += '.';
      text.append(decimals, size_t(length));
    }
  } else {
    // Whole digits from the floating value, most significant first.
    std::string reversed;
    // Digits are peeled off the low end with fmod and reversed afterwards; the 400-character cap
    // bounds the loop, since the largest finite double has about 309 digits.
    double rest = std::floor(magnitude);
    while (rest >= 1.0 && reversed.size() < 400) {
      double digit = std::fmod(rest, 10.0);
      reversed += char('0' + int(digit));
      rest = std::floor(rest / 10.0);
    }
    text.assign(reversed.rbegin(), reversed.rend());
  }
  if (negative && text != "0") text.insert(text.begin(), '-');
  return text;
}

// A CR directly followed by LF is consumed as one line end: "a\rb\nc\r\n" gives "a\r\nb\r\nc\r\n".
// The reserve adds an eighth for the extra CRs.
std::string NormalizeLineEnds(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      result += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace stub
