// The Windows-only part of Clock.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include <windows.h>

#include "util/Clock.h"

namespace stub {

// Local date and time now.
DateTime NowDateTime();
// Now as whole seconds since 30 December 1899, local time, rounded.
int64_t GetNowSeconds();
// Milliseconds from the high-resolution performance counter.
int64_t MillisecondClock();
// Dispatches every waiting message, then sleeps `sleepMs`. A quit message is
// left in the queue for the message loop.
void PumpMessages(uint32_t sleepMs);
// Waits `total` ms, dispatching messages every step (see ChooseWaitStep); the
// queue is pumped at least once even for a total of 0.
void WaitWithMessages(uint32_t step, int64_t total);
// Waits until `object` is signalled or `timeoutMs` have passed (INFINITE: no
// limit), dispatching the thread's messages as they arrive: the wait ends the
// moment the object is signalled, with no polling step. True when it was
// signalled. A quit message that arrives meanwhile is held back and posted
// again when the wait ends, for the message loop that waits for it.
bool WaitForObjectWithMessages(HANDLE object, uint32_t timeoutMs);
// The user's date and time separators and month names.
LocaleDateFormat UserLocaleDateFormat();
// A date pattern (dd/mm/yy HH:NN:SS ...) applied to `when` with the user's locale.
std::string FormatDateTime(const std::string& pattern, const DateTime& when);
// Decimal text of a random integer from low to high, reseeded from the clock:
// two calls within one clock tick give the same number.
std::string RandomNumberText(int64_t low, int64_t high);

}  // namespace stub
