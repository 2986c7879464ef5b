/*
 * Holds the window-free logic of the message box: a process-wide font setting, and the buttons,
 * icon and default button that a style word selects. It also finds the button an Alt+character or
 * letter key picks, and does the layout arithmetic for box, pane and buttons. It builds the texts,
 * captions and button lists that the front ends pass on. The Windows code calls these with values
 * read from its windows; nothing here touches a window.
 */
#include "ui/MsgBox.h"

#include <algorithm>

#include "util/Format.h"
#include "util/SUB.h"
#include "util/Text.h"

namespace stub {

namespace {
// Process-wide font settings; each box reads them when it creates its font, so SetMsgBoxFont
// affects the boxes created after it.
MsgBoxFont g_font;

// count tells how many entries of items and results are in use.
struct ButtonSet {
  uint8_t count;
  uint8_t items[3];    // items of the button list, left to right
  uint8_t results[3];  // the codes the buttons return
};
// The system's button sets 0-5; the list items are OK, Cancel, Yes, No, Abort,
// Retry, Ignore.
constexpr ButtonSet kButtonSets[6] = {
    {1, {0}, {1}},                     // OK
    {2, {0, 1}, {1, 2}},               // OK, Cancel
    {3, {4, 5, 6}, {3, 4, 5}},         // Abort, Retry, Ignore
    {3, {2, 3, 1}, {6, 7, 2}},         // Yes, No, Cancel
    {2, {2, 3}, {6, 7}},               // Yes, No
    {2, {5, 1}, {4, 2}},               // Retry, Cancel
};
}  // namespace

void SetMsgBoxFont(const std::string& faceName, int32_t points, int32_t charset) {
  g_font.faceName = faceName;
  g_font.charset = charset;
  if (points != 0) g_font.points = points;
}

const MsgBoxFont& CurrentMsgBoxFont() { return g_font; }

std::vector<BoxButton> ButtonsOfStyle(uint32_t style, const std::string& buttonList) {
  std::vector<BoxButton> buttons;
  // The low nibble selects the set. Example: MB_YESNO (4) gives two buttons captioned from list
  // items 2 and 3, returning 6 and 7.
  const uint32_t set = style & 0xF;
  if (set >= 6) return buttons;
  const ButtonSet& chosen = kButtonSets[set];
  for (int i = 0; i < chosen.count; ++i)
    buttons.push_back(BoxButton{SUB::GetItem(buttonList, chosen.items[i]), chosen.results[i]});
  return buttons;
}

int32_t IconIdOfStyle(uint32_t style) {
  // Only bits 4-7 count; 0 and the values 0x50-0xF0 fall to the program's own icon.
  switch (style & 0xF0) {
    case 0x10: return 32513;  // stop sign
    case 0x20: return 32514;  // question mark
    case 0x30: return 32515;  // exclamation mark
    case 0x40: return 32516;  // information
    default: return 0;
  }
}

// Example with count 3: slot -1 gives 2 and slot 5 gives 2. Slot -4 becomes -1 after adding count,
// stays -1 after % (C++ keeps the sign), and the last step makes it 2.
int WrapSlot(int slot, int count) {
  if (count <= 0) return -1;
  if (slot < 0) slot += count;
  slot %= count;
  return slot < 0 ? slot + count : slot;
}

// Bits 8-11 give 0-15. Example: MB_DEFBUTTON2 (0x100) gives slot 1, and a value of 4 with two
// buttons wraps to 0.
int DefaultSlotOfStyle(uint32_t style, int count) { return WrapSlot(int((style >> 8) & 0xF), count); }

// Examples: "&Cancel" gives 'C', "Re&try" gives 't', "OK" gives 'O', and "Go&" or "" give 0.
char AcceleratorLetter(const std::string& caption) {
  const size_t amp = caption.find('&');
  if (amp == std::string::npos) return caption.empty() ? '\0' : caption[0];
  return amp + 1 < caption.size() ? caption[amp + 1] : '\0';
}

// The scan runs from the right and overwrites, so the left-most match is kept. Only the second
// character is compared, which fits captions that begin with "&": typed 'c' matches "&Cancel"
// through its upper case 'C'.
int SlotForAltChar(const std::vector<BoxButton>& buttons, char typed) {
  int chosen = -1;
  for (int slot = int(buttons.size()) - 1; slot >= 0; --slot) {
    const std::string& caption = buttons[size_t(slot)].caption;
    if (caption.size() >= 2 && (caption[1] == typed || caption[1] == UpperAscii(typed))) chosen = slot;
  }
  return chosen;
}

int SlotForKey(const std::vector<BoxButton>& buttons, uint32_t virtualKey) {
  // Only the letter keys: other key codes (the numeric pad, function keys)
  // happen to share their numbers with lower-case letters.
  if (virtualKey < 'A' || virtualKey > 'Z') return -1;
  int chosen = -1;
  // The scan runs forward and overwrites, so the right-most match is kept. The accelerator is
  // upper-cased because virtual-key codes for letters are the upper-case letters.
  for (size_t slot = 0; slot < buttons.size(); ++slot)
    if (UpperAscii(AcceleratorLetter(buttons[slot].caption)) == char(virtualKey)) chosen = int(slot);
  return chosen;
}

void BoxOuterSize(const TextSize& pane, const FrameMetrics& frame, int32_t* width, int32_t* height) {
  // Narrow or short panes get wider margins. Example: a 150x26 pane with frame 4,4 and caption 19
  // gives marginX 64 and width max(360, 150+54+128+8 = 340) = 360. It gives marginY 45 and height
  // 26+36+90+8+19 = 179.
  const int32_t marginX = pane.width < 200 ? 64 : 32;
  const int32_t marginY = pane.height < 39 ? 45 : 32;
  *width = std::max(kMinBoxWidth, pane.width + kStripeWidth + 2 * marginX + 2 * frame.frameWidth);
  *height = pane.height + 36 + 2 * marginY + 2 * frame.frameHeight + frame.captionHeight;
}

Rect32 PaneRect(int32_t clientWidth, int32_t clientHeight, const TextSize& pane) {
  Rect32 r;
  // The pane is centred in the area right of the stripe and vertically above the 36-pixel button
  // band.
  r.left = kStripeWidth + (clientWidth - kStripeWidth - pane.width) / 2;
  r.top = (clientHeight - 36 - pane.height) / 2;
  r.width = pane.width;
  // The pane reaches down to 39 pixels above the client bottom instead of keeping the measured
  // height, so its bottom edge is fixed above the buttons.
  r.height = clientHeight - r.top - 39;
  return r;
}

Rect32 ButtonRect(int32_t clientWidth, int32_t clientHeight, int slot, int count) {
  Rect32 r;
  // Buttons are right-aligned: the right-most starts 80 pixels from the right edge and ends 10
  // from it, and each earlier slot sits 70 pixels further left. Example: client width 400 with two
  // buttons puts slot 1 at 320 and slot 0 at 250.
  r.left = clientWidth - 80 - kButtonWidth * (count - 1 - slot);
  r.top = clientHeight - 29;
  r.width = kButtonWidth;
  r.height = kButtonHeight;
  return r;
}

uint32_t StyleForCharset(uint32_t style, int32_t charset) {
  if (charset == 177 || charset == 178) style |= kBoxRightAlign | kBoxRightToLeft;
  return style;
}

std::string TextWithHeading(const std::string& text, const std::string& caption) {
  // Pos > 0 when the caption occurs anywhere in the list text, which decides whether the heading
  // is upper-cased.
  const std::string heading = Pos(caption, PackedText(kFrontEndCaptionList)) > 0 ? UpperCaseAscii(caption) : caption;
  // Format fills the two %s in order: the heading into the bold line, then the text after an empty
  // line.
  return Format(PackedPattern("<<b>%s</b><P><P>%s<P>"), heading.c_str(), text.c_str());
}

std::string CaptionOrDefault(const std::string& caption, int index) {
  // The front ends pass index 0 for errors, 1 for warnings and 2 for questions, matching the order
  // of kFrontEndCaptionList.
  return caption.empty() ? SUB::GetItem(PackedText(kFrontEndCaptionList), index) : caption;
}

std::string ButtonsOrDefault(const std::string& buttonList) {
  return buttonList.empty() ? std::string(PackedText(kDefaultButtonList)) : buttonList;
}

}  // namespace stub
