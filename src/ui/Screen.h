// Screen helpers shared by the windows: pixels per inch, points to pixels,
// centring in the work area, filling rectangles, window captions, and the
// answer to the shell's "QueryCancelAutoPlay" question.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// Left and top of a width-by-height window centred in the area; halves
// truncate toward zero, so a window larger than the area starts before it.
void CenterInArea(int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight, int32_t width,
                  int32_t height, int32_t* left, int32_t* top);

}  // namespace stub
