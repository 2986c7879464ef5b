/*
 * Child layout and activity-bar counting, kept free of window calls.
 */
#include "app/MainWindow.h"

namespace stub {

bool IsRightToLeftCharset(int32_t charset) { return charset == 177 || charset == 178; }

MainChildLayout MainChildLayoutFor(int32_t charset) {
  const bool rtl = IsRightToLeftCharset(charset);
  MainChildLayout layout;
  // Right to left, the status line starts at 122 instead of 70 (52 pixels right), and the activity
  // bar moves from 416 to 70.
  layout.status = ChildPlace{rtl ? 122 : 70, 20, 340, 18};
  layout.progress = ChildPlace{70, 38, 392, 13};
  layout.activity = ChildPlace{rtl ? 70 : 416, 20, 46, 13};
  return layout;
}

// Out-of-range values wrap to 0: 5 gives 0, and -3 gives 0.
int32_t NextActivityCount(int32_t count) { return count >= 5 || count < 0 ? 0 : count + 1; }

int32_t ActivityCountAfter(int32_t count, int32_t moves) {
  // Count 4 with 8 moves runs 8 % 6 = 2 steps: 5, then 0.
  for (int32_t i = 0; i < moves % 6; ++i) count = NextActivityCount(count);
  return count;
}

}  // namespace stub
