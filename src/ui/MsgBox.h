// The program's one message box: a marked-up text in a read-only rich-text
// pane beside a blue stripe with an icon, and up to three buttons whose
// captions come from a delimited list, so that they can be translated.
//
// Style word of ShowMarkupBox: bits 0-3 the button set and bits 4-7 the icon,
// both with the system message box's values; bits 8-11 the default button
// (from the left, modulo the count); kBoxRightAlign, kBoxRightToLeft,
// kBoxNoClose below. Results are the system's button codes (1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No), 0 when closed from the title bar.
//
// Answering a box from another process: find the top-level window of class
// "VMsgBox" (kMsgBoxClassName); its buttons are children with control ids
// kFirstButtonId + slot (slots counted from the left) and answer BM_CLICK; the
// text pane has id kPaneId. Posted WM_KEYDOWN/WM_SYSCHAR reach the keyboard
// filter as typed keys do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Markup.h"
#include "util/PackedText.h"

namespace stub {

constexpr char kMsgBoxClassName[] = "VMsgBox";
constexpr int kPaneId = 100;
constexpr int kFirstButtonId = 101;

constexpr uint32_t kBoxRightAlign = 0x80000;
constexpr uint32_t kBoxRightToLeft = 0x100000;
constexpr uint32_t kBoxNoClose = 0x10000000;

constexpr PackedTextKey kDefaultButtonList = "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";
constexpr PackedTextKey kFrontEndCaptionList = "|Error|Attention|Confirm|";

// --- box settings --------------------------------------------------------------
struct MsgBoxFont {
  std::string faceName = "Tahoma";
  int32_t points = 8;
  int32_t charset = 1;  // the system's default character set
};
// Sets face and character set, and the size unless it is 0.
void SetMsgBoxFont(const std::string& faceName, int32_t points, int32_t charset);
const MsgBoxFont& CurrentMsgBoxFont();

// --- buttons and keys ----------------------------------------------------------
struct BoxButton {
  std::string caption;
  int32_t result = 0;
};
// The buttons of the style's set, left to right, captioned from `buttonList`
// (items OK, Cancel, Yes, No, Abort, Retry, Ignore; a missing item gives an
// empty caption). Sets 6-15 have no buttons.
std::vector<BoxButton> ButtonsOfStyle(uint32_t style, const std::string& buttonList);
// System icon id for the style's icon bits (32513-32516), or 0 for the
// program's own icon "MainIcon".
int32_t IconIdOfStyle(uint32_t style);
// The slot that moving the focus to `slot` lands on among `count` buttons
// (negative slots count from the right end); -1 without buttons.
int WrapSlot(int slot, int count);
// The default button's slot: style bits 8-11, wrapped like WrapSlot.
int DefaultSlotOfStyle(uint32_t style, int count);
// The character after the first "&", or the first character without "&";
// 0 when there is none.
char AcceleratorLetter(const std::string& caption);
// Alt+character: the left-most button whose caption's second character is
// the typed one or its upper case; -1 when none.
int SlotForAltChar(const std::vector<BoxButton>& buttons, char typed);
// A key press: for the virtual keys 'A' to 'Z', the right-most button whose
// accelerator letter is that letter in either case; -1 otherwise (digits,
// numeric pad and function keys choose nothing).
int SlotForKey(const std::vector<BoxButton>& buttons, uint32_t virtualKey);

// --- layout --------------------------------------------------------------------
struct Rect32 {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect32& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};
// Frame metrics of the system that the outer size is computed with.
struct FrameMetrics {
  int32_t frameWidth = 0;   // sizing-frame width
  int32_t frameHeight = 0;  // sizing-frame height
  int32_t captionHeight = 0;
};
constexpr int32_t kStripeWidth = 54;
constexpr int32_t kMinBoxWidth = 360;
constexpr int32_t kButtonWidth = 70;
constexpr int32_t kButtonHeight = 23;
// Outer width and height of the box for a pane of `pane` size.
void BoxOuterSize(const TextSize& pane, const FrameMetrics& frame, int32_t* width, int32_t* height);
// Where the pane goes in a client area of cw by ch.
Rect32 PaneRect(int32_t clientWidth, int32_t clientHeight, const TextSize& pane);
// Where the button in `slot` (from the left) of `count` goes.
Rect32 ButtonRect(int32_t clientWidth, int32_t clientHeight, int slot, int count);

// --- front ends ----------------------------------------------------------------
// Extra style bits for a character set: right-aligned right-to-left reading
// for Hebrew (177) and Arabic (178).
uint32_t StyleForCharset(uint32_t style, int32_t charset);
// Mode 0's text: a bold heading line (the caption, upper-cased when it is part
// of "|Error|Attention|Confirm|"), an empty line, the text and a line break.
std::string TextWithHeading(const std::string& text, const std::string& caption);
// The caller's caption, or item `index` of the front-end caption list.
std::string CaptionOrDefault(const std::string& caption, int index);
// The caller's button list, or the default list.
std::string ButtonsOrDefault(const std::string& buttonList);

}  // namespace stub
