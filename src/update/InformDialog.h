// The inform dialog: a publisher's message in a resizable window with a
// read-only rich-text pane and, when the release has a web address, a button
// in a band below the pane that opens the address and closes the window.
// With no message but an address, no window is shown: the address is opened.
//
// Finding the dialog from another program: the top-level window of class
// "VRichEditBox" (kInformDialogClassName); the pane is its child with id
// kInformPaneId, the button the one with id kInformButtonId.
//
// The address comes from the information file, which no token protects, so
// only http:// and https:// addresses are ever opened (IsWebAddress); any
// other address is written to the trace and left alone.
#pragma once

#include <cstdint>
#include <string>

#include "ui/MsgBox.h"

namespace stub {

constexpr char kInformDialogClassName[] = "VRichEditBox";
constexpr int kInformPaneId = 100;
constexpr int kInformButtonId = 101;

constexpr int32_t kInformBandHeight = 43;
constexpr int32_t kInformButtonWidth = 160;
constexpr int32_t kInformButtonHeight = 25;
// The pane's font is 15 pixels high (cell height), whatever the font size.
constexpr int32_t kInformPaneFontHeight = 15;
// Below this the pane and button no longer fit; a publisher's 0 or a
// negative value means this size.
constexpr int32_t kInformMinWidth = 200;
constexpr int32_t kInformMinHeight = 150;

// Where the pane and the button go in a client area from 0,0 to right,bottom.
// Without a button the pane fills the client area and there is no band.
struct InformLayout {
  Rect32 pane;
  Rect32 button;  // meaningful only with a button
};
InformLayout LayoutInformDialog(int32_t clientRight, int32_t clientBottom, bool withButton);

// The pane's face: the given font, except that an empty name and "Tahoma"
// (in any case) give "Verdana".
std::string InformPaneFace(const std::string& fontName);

// The release's address without the blanks and control characters at its ends.
std::string CleanInformAddress(const std::string& address);

// Whether `address` may be handed to the shell: it starts with http:// or
// https:// (any case), names a host, and holds no control character and no
// double quote (which would end the quoting of the browser's command line).
bool IsWebAddress(const std::string& address);

// The requested width or height kept at least `minimum` and at most
// `available` (the work area's extent); the work area wins when it is the
// smaller, so the window always fits on the screen.
int32_t FitDialogExtent(int32_t requested, int32_t minimum, int32_t available);

// Why a dialog's own message loop ended.
enum class LoopEnd {
  kClosed,      // the dialog window was destroyed
  kQuit,        // a quit message arrived: the caller posts it again for the outer loop
  kQueueError,  // the message queue reported an error
};
// Runs the dialog's loop. `next` gets one message and dispatches it, answering
// as GetMessage does (above 0 for a message, 0 for the quit message, -1 for
// an error); `closed` tells whether the dialog is gone.
template <class Next, class Closed>
LoopEnd RunDialogLoop(Next next, Closed closed) {
  while (!closed()) {
    const int got = next();
    if (got == 0) return LoopEnd::kQuit;
    if (got < 0) return LoopEnd::kQueueError;
  }
  return LoopEnd::kClosed;
}

}  // namespace stub
