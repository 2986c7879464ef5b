// Screen helpers shared by the windows: pixels per inch, points to pixels,
// centring in the work area, window captions, and the answer to the shell's
// "QueryCancelAutoPlay" question.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// Left and top of a width-by-height window centred in the area; halves
// truncate toward zero, so a window larger than the area starts before it.
void CenterInArea(int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight, int32_t width,
                  int32_t height, int32_t* left, int32_t* top);

}  // namespace stub

#ifdef _WIN32
#include <windows.h>

namespace stub {

// --- Windows only ---------------------------------------------------------------
// Vertical logical pixels per inch of the screen, read once per process.
int32_t ScreenPixelsPerInch();
// points × ScreenPixelsPerInch ÷ 72, rounded to nearest.
int32_t PointsToPixels(int32_t points);
// The position that centres a window of this size in the desktop work area.
void CenterInWorkArea(int32_t width, int32_t height, int32_t* left, int32_t* top);
// The window's caption (at most 1023 characters); empty for a null handle.
std::string GetWindowTextString(HWND window);
// Registers "QueryCancelAutoPlay" and keeps its id; done when a package may
// ask for further disks.
void RegisterAutoPlayCancel();
// The kept id; 0 before RegisterAutoPlayCancel. Window procedures answer a
// message with this id by 1, so a disk inserted meanwhile starts no auto-play.
uint16_t AutoPlayCancelMessage();

}  // namespace stub
#endif
