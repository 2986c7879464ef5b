/*
 * Windows screen helpers built on GDI and user32. The screen's vertical pixels per inch are
 * queried once and cached in a file-level variable, which PointsToPixels reads through
 * ScreenPixelsPerInch. Centring in the work area starts from the full screen size, lets
 * SPI_GETWORKAREA replace it, and hands the result to CenterInArea. The auto-play message id lives
 * in a second file-level variable that stays 0 until RegisterAutoPlayCancel runs.
 */
#include <windows.h>

#include "ui/Screen.win.h"
#include "util/Handles.win.h"
#include "util/PackedText.h"

namespace stub {

namespace {
int32_t g_pixelsPerInch = 0;
uint16_t g_autoPlayCancelMessage = 0;
}  // namespace

int32_t ScreenPixelsPerInch() {
  if (g_pixelsPerInch == 0) {
    HDC screen = GetDC(nullptr);
    g_pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  return g_pixelsPerInch;
}

// MulDiv rounds to nearest: 12 points at 96 pixels per inch gives 16 pixels.
int32_t PointsToPixels(int32_t points) { return MulDiv(points, ScreenPixelsPerInch(), 72); }

void CenterInWorkArea(int32_t width, int32_t height, int32_t* left, int32_t* top) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  CenterInArea(area.left, area.top, area.right - area.left, area.bottom - area.top, width, height, left, top);
}

void FillWith(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  RECT r = {left, top, right, bottom};
  FillRect(dc, &r, brush.get());
}

std::string GetWindowTextString(HWND window) {
  if (window == nullptr) return {};
  char buffer[1024];
  const int length = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, length > 0 ? size_t(length) : 0);
}

void RegisterAutoPlayCancel() {
  g_autoPlayCancelMessage = uint16_t(RegisterWindowMessageA(PackedText("QueryCancelAutoPlay")));
}

uint16_t AutoPlayCancelMessage() { return g_autoPlayCancelMessage; }

}  // namespace stub
