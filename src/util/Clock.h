// The current time, the program's one way of waiting, and the locale's date
// separators. Waiting dispatches the thread's window messages, so window
// procedures and timers run inside a wait: callers must expect state to change.
#pragma once

#include <cstdint>
#include <string>

#include "util/Dates.h"

namespace stub {

// The step WaitWithMessages uses: `step`, or for 0 a tenth of `total` kept
// within 1 to 25 milliseconds.
uint32_t ChooseWaitStep(uint32_t step, int64_t total);

}  // namespace stub
