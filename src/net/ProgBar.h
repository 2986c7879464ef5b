// The progress notifier: transfers report their progress to it without
// knowing the window that shows it. Each event is handed to the handler given
// at creation; the process's one notifier forwards to the main window's bars.
#pragma once

#include <cstdint>

namespace stub {

// kind 0 resets (range 0 to maximum, position, step size), kind 1 steps once,
// kind 2 steps `step` times as one move (the bars are painted once, not once a
// step); the second number is always 0 and the text is never given.
using ProgressHandler = void (*)(int32_t kind, int32_t unused, int32_t maximum, int32_t position, int32_t step,
                                 const char* text);

}  // namespace stub
