/*
 * Centres a width-by-height rectangle in an area by integer halving: an area 100 wide and a window
 * 40 wide give areaLeft + 30.
 */
#include "ui/Screen.h"

namespace stub {

void CenterInArea(int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight, int32_t width,
                  int32_t height, int32_t* left, int32_t* top) {
  *left = areaLeft + (areaWidth - width) / 2;
  *top = areaTop + (areaHeight - height) / 2;
}

}  // namespace stub
