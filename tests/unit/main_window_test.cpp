/*
 * Checks the fixed layout and counters of app/MainWindow.h: where the child windows go for each
 * character set, the activity indicator's count cycle, and the values of the private window
 * messages.
 */
#include <gtest/gtest.h>

#include "app/MainWindow.h"

using namespace stub;

TEST(MainWindowLayout, ChildrenByCharset) {
  // Only charsets 177 and 178 swap the children: status moves to 122 and activity to 70, while
  // every other row keeps 70 and 416. All other sizes stay the same.
  struct Case { int32_t charset; int32_t statusLeft, activityLeft; } cases[] = {
      {0, 70, 416}, {1, 70, 416}, {161, 70, 416}, {177, 122, 70}, {178, 122, 70}, {179, 70, 416},
  };
  for (const auto& c : cases) {
    const MainChildLayout l = MainChildLayoutFor(c.charset);
    EXPECT_EQ(l.status.left, c.statusLeft) << c.charset;
    EXPECT_EQ(l.activity.left, c.activityLeft) << c.charset;
    EXPECT_EQ(l.status.top, 20);
    EXPECT_EQ(l.status.width, 340);
    EXPECT_EQ(l.status.height, 18);
    EXPECT_EQ(l.progress.left, 70);
    EXPECT_EQ(l.progress.top, 38);
    EXPECT_EQ(l.progress.width, 392);
    EXPECT_EQ(l.progress.height, 13);
    EXPECT_EQ(l.activity.top, 20);
    EXPECT_EQ(l.activity.width, 46);
    EXPECT_EQ(l.activity.height, 13);
  }
}

TEST(MainWindowLayout, ActivityCycle) {
  int32_t count = 0;
  std::string seen;
  for (int i = 0; i < 13; ++i) {
    count = NextActivityCount(count);
    seen += std::to_string(count);
  }
  // The count runs 0 to 5 and wraps, and any value outside that range restarts at 0.
  EXPECT_EQ(seen, "1234501234501");
  EXPECT_EQ(NextActivityCount(-4), 0);
  EXPECT_EQ(NextActivityCount(9), 0);
  // Several moves at once land where as many single moves do.
  EXPECT_EQ(ActivityCountAfter(0, 10), 4);
  EXPECT_EQ(ActivityCountAfter(4, 4), 2);
  EXPECT_EQ(ActivityCountAfter(3, 0), 3);
  EXPECT_EQ(ActivityCountAfter(3, 12), 3);
}

TEST(MainWindowLayout, PrivateMessages) {
  // The three private messages take consecutive numbers.
  EXPECT_EQ(wm_ShutDown, 0x463u);
  EXPECT_EQ(wm_LocalMsg, 0x464u);
  EXPECT_EQ(wm_AgentMsg, 0x465u);
}
