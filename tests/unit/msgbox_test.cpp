/*
 * Tests the message-box helpers, all as free functions with no window: button sets and icon ids
 * decoded from style bits, focus-slot wrapping and key lookup, box and button geometry, heading
 * text and defaults, the shared font setting, and centring a box in a screen area. The tests share
 * no state except the message-box font, which the font test puts back to its starting values.
 */
#include <gtest/gtest.h>

#include "ui/MsgBox.h"
#include "ui/Screen.h"

using namespace stub;

namespace {
// Flattens buttons into "caption=result " pairs, so each expectation checks captions, results and
// order in one string.
std::string Captions(const std::vector<BoxButton>& buttons) {
  std::string text;
  for (const auto& b : buttons) text += b.caption + "=" + std::to_string(b.result) + " ";
  return text;
}
}  // namespace

TEST(MsgBoxButtons, SetsLeftToRight) {
  struct Case { uint32_t style; std::string want; } cases[] = {
      {0x00, "&OK=1 "},
      {0x01, "&OK=1 &Cancel=2 "},
      {0x02, "&Abort=3 &Retry=4 &Ignore=5 "},
      {0x03, "&Yes=6 &No=7 &Cancel=2 "},
      {0x24, "&Yes=6 &No=7 "},            // icon bits do not matter
      {0x05, "&Retry=4 &Cancel=2 "},
      {0x06, ""},
      {0x0F, ""},
      {0x10000304, "&Yes=6 &No=7 "},
  };
  // Only the low four bits choose the set: 0x24 and 0x10000304 both give Yes/No like 4, while 6
  // and 0x0F give no buttons at all.
  for (const auto& c : cases)
    EXPECT_EQ(Captions(ButtonsOfStyle(c.style, PackedText(kDefaultButtonList))), c.want) << c.style;
  // A translated list, and one that lacks items: the captions stay empty.
  EXPECT_EQ(Captions(ButtonsOfStyle(4, "|O|A|&Ja|&Nein|")), "&Ja=6 &Nein=7 ");
  // The list stops after Abort, so Retry and Ignore keep their results 4 and 5 but get empty
  // captions.
  EXPECT_EQ(Captions(ButtonsOfStyle(2, "|&OK|&Cancel|&Yes|&No|&Abort|")), "&Abort=3 =4 =5 ");
  // An empty list still yields the buttons and results of style 1, only without captions.
  EXPECT_EQ(Captions(ButtonsOfStyle(1, "")), "=1 =2 ");
}

TEST(MsgBoxButtons, Icons) {
  struct Case { uint32_t style; int32_t want; } cases[] = {
      {0x10, 32513}, {0x24, 32514}, {0x30, 32515}, {0x41, 32516}, {0x00, 0}, {0x50, 0}, {0xF0, 0},
  };
  // Bits 4 to 7 choose the icon: 1 to 4 give the listed ids, and 0, 5 and 15 give 0, whatever the
  // low bits are.
  for (const auto& c : cases) EXPECT_EQ(IconIdOfStyle(c.style), c.want) << c.style;
}

TEST(MsgBoxKeys, FocusSlots) {
  struct Case { int slot, count, want; } cases[] = {
      {0, 3, 0}, {3, 3, 0}, {-1, 3, 2}, {-2, 3, 1}, {4, 3, 1}, {-1, 1, 0}, {-2, 1, 0},
      {-2, 2, 0}, {1, 2, 1}, {0, 0, -1},
  };
  // Negative slots count from the end and larger ones wrap, so -1 of 3 gives 2 and 4 of 3 gives 1;
  // a count of 0 gives -1.
  for (const auto& c : cases) EXPECT_EQ(WrapSlot(c.slot, c.count), c.want) << c.slot << "/" << c.count;
  // Bits 8 to 11 give the default slot: 0x104 gives 1, 0x204 gives 2 mod 2 = 0, and 0xF03 gives 15
  // mod 3 = 0.
  EXPECT_EQ(DefaultSlotOfStyle(0x104, 2), 1);
  EXPECT_EQ(DefaultSlotOfStyle(0x204, 2), 0);   // modulo the number of buttons
  EXPECT_EQ(DefaultSlotOfStyle(0xF03, 3), 0);
  EXPECT_EQ(DefaultSlotOfStyle(0x004, 2), 0);
}

TEST(MsgBoxKeys, Letters) {
  struct Acc { const char* caption; char want; } accs[] = {
      {"&Yes", 'Y'}, {"N&o", 'o'}, {"Retry", 'R'}, {"", '\0'}, {"Ok&", '\0'}, {"a&b&c", 'b'},
  };
  // The letter after the first '&' is taken as written. Without '&' the first character is taken,
  // and a trailing '&' gives '\0'.
  for (const auto& c : accs) EXPECT_EQ(AcceleratorLetter(c.caption), c.want) << c.caption;

  const auto yesNoCancel = ButtonsOfStyle(3, PackedText(kDefaultButtonList));
  struct Key { uint32_t vk; int want; } keys[] = {
      {'Y', 0}, {'N', 1}, {'C', 2}, {'X', -1},
      {0x61, -1},   // numeric pad 1 shares its code with 'a'
      {0x72, -1},   // F3 shares its code with 'r'
      {0x0D, -1},
  };
  // Carriage return 0x0D matches no button, because it is not a caption letter.
  for (const auto& c : keys) EXPECT_EQ(SlotForKey(yesNoCancel, c.vk), c.want) << c.vk;

  // Same letter twice: the right-most wins for keys, the left-most for Alt.
  const std::vector<BoxButton> twins = {{"&Save", 1}, {"&Skip", 2}, {"&no", 7}};
  EXPECT_EQ(SlotForKey(twins, 'S'), 1);
  EXPECT_EQ(SlotForKey(twins, 'N'), 2);   // a lower-case accelerator still answers its key
  EXPECT_EQ(SlotForAltChar(twins, 's'), 0);
  EXPECT_EQ(SlotForAltChar(twins, 'S'), 0);
  EXPECT_EQ(SlotForAltChar(twins, 'n'), 2);
  EXPECT_EQ(SlotForAltChar(twins, 'N'), -1);  // the second character must match as typed or upper-cased
  EXPECT_EQ(SlotForAltChar(yesNoCancel, 'n'), 1);
  EXPECT_EQ(SlotForAltChar({{"Y", 6}}, 'y'), -1);  // too short
}

TEST(MsgBoxLayout, OuterSize) {
  const FrameMetrics frame{4, 4, 19};
  struct Case { TextSize pane; int32_t w, h; } cases[] = {
      {{45, 13}, 360, 13 + 36 + 90 + 8 + 19},                   // one word: the minimum width
      {{199, 38}, 199 + 54 + 128 + 8, 38 + 36 + 90 + 27},       // small margins below 200 and 39
      {{200, 39}, 360, 39 + 36 + 64 + 27},
      {{610, 117}, 610 + 54 + 64 + 8, 117 + 36 + 64 + 27},
  };
  // Width: 199 + 54 + 128 + 8 = 389, but at 200 the margin drops to 64 and 326 is raised to the
  // minimum 360. Height adds 90 below 39 and 64 from 39 on; the added 8 and 27 match the frame's 4
  // + 4 and 4 + 4 + 19.
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    BoxOuterSize(c.pane, frame, &w, &h);
    EXPECT_EQ(w, c.w) << c.pane.width;
    EXPECT_EQ(h, c.h) << c.pane.height;
  }
}

TEST(MsgBoxLayout, PaneAndButtons) {
  // The top is always 54, and the height is the box height less 54 and 39.
  EXPECT_EQ(PaneRect(352, 157, TextSize{45, 13}), (Rect32{54 + 126, 54, 45, 157 - 54 - 39}));
  EXPECT_EQ(PaneRect(353, 158, TextSize{46, 13}), (Rect32{54 + 126, 54, 46, 158 - 54 - 39}));  // halves truncate
  struct Case { int slot, count; int32_t left; } cases[] = {
      {0, 1, 272}, {1, 2, 272}, {0, 2, 202}, {2, 3, 272}, {1, 3, 202}, {0, 3, 132},
  };
  // Buttons are 70 by 23, with the top at 157 - 29 = 128. The last slot sits at 272 and each slot
  // before it is 70 further left: 202, then 132.
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonRect(352, 157, c.slot, c.count), (Rect32{c.left, 128, 70, 23})) << c.slot << "/" << c.count;
  }
}

TEST(MsgBoxFrontEnds, HeadingAndDefaults) {
  struct Case { std::string caption, want; } cases[] = {
      {"Attention", "<<b>ATTENTION</b><P><P>body<P>"},
      {"Error", "<<b>ERROR</b><P><P>body<P>"},
      {"Notice", "<<b>Notice</b><P><P>body<P>"},
      {"error", "<<b>error</b><P><P>body<P>"},    // the test is case-sensitive
      {"Conf", "<<b>CONF</b><P><P>body<P>"},      // any part of the list counts
      {"", "<<b></b><P><P>body<P>"},
  };
  // A caption that occurs in the heading list, case-sensitively, is upper-cased; any other caption
  // is kept as given.
  for (const auto& c : cases) EXPECT_EQ(TextWithHeading("body", c.caption), c.want) << c.caption;

  EXPECT_EQ(CaptionOrDefault("", 0), "Error");
  EXPECT_EQ(CaptionOrDefault("", 1), "Attention");
  EXPECT_EQ(CaptionOrDefault("", 2), "Confirm");
  EXPECT_EQ(CaptionOrDefault("Mine", 2), "Mine");
  EXPECT_EQ(ButtonsOrDefault(""), PackedText(kDefaultButtonList));
  EXPECT_EQ(ButtonsOrDefault("|a|"), "|a|");

  // Charsets 177 and 178 add right alignment and right-to-left order; 0 and 161 leave the style
  // unchanged.
  EXPECT_EQ(StyleForCharset(0x24, 177), 0x24u | kBoxRightAlign | kBoxRightToLeft);
  EXPECT_EQ(StyleForCharset(0x24, 178), 0x24u | kBoxRightAlign | kBoxRightToLeft);
  EXPECT_EQ(StyleForCharset(0x24, 0), 0x24u);
  EXPECT_EQ(StyleForCharset(0x24, 161), 0x24u);
}

TEST(MsgBoxFont, Settings) {
  EXPECT_EQ(CurrentMsgBoxFont().faceName, "Tahoma");
  EXPECT_EQ(CurrentMsgBoxFont().points, 8);
  EXPECT_EQ(CurrentMsgBoxFont().charset, 1);
  // The font is global state, so every later call to CurrentMsgBoxFont sees this change.
  SetMsgBoxFont("Arial", 0, 177);
  EXPECT_EQ(CurrentMsgBoxFont().faceName, "Arial");
  EXPECT_EQ(CurrentMsgBoxFont().points, 8);    // 0 keeps the size
  EXPECT_EQ(CurrentMsgBoxFont().charset, 177);
  SetMsgBoxFont("Tahoma", 10, 1);
  EXPECT_EQ(CurrentMsgBoxFont().points, 10);
  // Restores Tahoma 8, charset 1, the values asserted at the start, so later tests are not
  // affected.
  SetMsgBoxFont("Tahoma", 8, 1);
}

TEST(Screen, CenterInArea) {
  struct Case { int32_t aLeft, aTop, aW, aH, w, h, left, top; } cases[] = {
      {0, 0, 1000, 800, 301, 100, 349, 350},
      {0, 30, 1280, 994, 492, 110, 394, 472},
      {100, 0, 300, 200, 500, 400, 0, -100},   // larger than the area: before it
      {0, 0, 300, 200, 501, 401, -100, -100},  // halves truncate toward zero
  };
  // Left is the area's left plus half the leftover width, truncated toward zero: (1000 - 301) / 2
  // = 349, and (300 - 501) / 2 = -100. A box larger than the area starts before it, as in 100 +
  // (300 - 500) / 2 = 0.
  for (const auto& c : cases) {
    int32_t left = 0, top = 0;
    CenterInArea(c.aLeft, c.aTop, c.aW, c.aH, c.w, c.h, &left, &top);
    EXPECT_EQ(left, c.left) << c.w;
    EXPECT_EQ(top, c.top) << c.h;
  }
}
