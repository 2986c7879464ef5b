// The stub's main window: the process's clock and mailbox. It shows the
// package's icon, a status line and two progress bars; its one-second timer
// starts the setup or drives the update agent; other processes reach the
// agent through three private messages:
//
//   wm_ShutDown (WM_USER + 99)   wParam: ticks until the agent quits
//   wm_LocalMsg (WM_USER + 100)  wParam: listener window, lParam: its message;
//                                answered by posting 50 (this window) and 51
//                                (the number of wm_AgentMsg) to the listener
//   wm_AgentMsg (WM_USER + 101)  wParam: control code, lParam: value; the
//                                result goes back to a sender of SendMessage
#pragma once

#include <cstdint>
#include <string>

namespace stub {

constexpr uint32_t kWmUser = 0x0400;
constexpr uint32_t wm_ShutDown = kWmUser + 99;
constexpr uint32_t wm_LocalMsg = kWmUser + 100;
constexpr uint32_t wm_AgentMsg = kWmUser + 101;

// Listener events posted at registration.
constexpr int32_t kListenerWindowEvent = 50;
constexpr int32_t kListenerMessageEvent = 51;
// Posted when the agent's message loop has ended.
constexpr int32_t kListenerLoopEndedEvent = 43;

constexpr int32_t kMainWindowWidth = 492;
constexpr int32_t kMainWindowHeight = 110;

struct ChildPlace {
  int32_t left, top, width, height;
};
// Places of the children in client coordinates; Hebrew (177) and Arabic
// (178) move the status line 52 pixels right and the activity bar to the left.
struct MainChildLayout {
  ChildPlace status;
  ChildPlace progress;
  ChildPlace activity;
};
MainChildLayout MainChildLayoutFor(int32_t charset);
bool IsRightToLeftCharset(int32_t charset);

// The activity bar's next position: 0 to 5, then round again.
int32_t NextActivityCount(int32_t count);
// Its position after `moves` moves (six moves come round to where they began).
int32_t ActivityCountAfter(int32_t count, int32_t moves);

}  // namespace stub
