// The Windows-only part of Screen.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include <windows.h>

#include "ui/Screen.h"

namespace stub {

// Vertical logical pixels per inch of the screen, read once per process.
int32_t ScreenPixelsPerInch();
// points × ScreenPixelsPerInch ÷ 72, rounded to nearest.
int32_t PointsToPixels(int32_t points);
// The position that centres a window of this size in the desktop work area.
void CenterInWorkArea(int32_t width, int32_t height, int32_t* left, int32_t* top);
// Fills the rectangle from left,top to right,bottom (exclusive) with `colour`.
void FillWith(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// The window's caption (at most 1023 characters); empty for a null handle.
std::string GetWindowTextString(HWND window);
// Registers "QueryCancelAutoPlay" and keeps its id; done when a package may
// ask for further disks.
void RegisterAutoPlayCancel();
// The kept id; 0 before RegisterAutoPlayCancel. Window procedures answer a
// message with this id by 1, so a disk inserted meanwhile starts no auto-play.
uint16_t AutoPlayCancelMessage();

}  // namespace stub
