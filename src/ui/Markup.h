// Message markup: "<P>" line breaks, "<T>" tabs and "<B>"..."</B>" bold runs,
// and the measuring of the resulting text over a text-width callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/FunctionRef.h"

namespace stub {

// A bold stretch of the final text: zero-based start, exclusive end.
struct BoldRun {
  int32_t start = 0;
  int32_t end = 0;
  bool operator==(const BoldRun& other) const { return start == other.start && end == other.end; }
};

// The text as the pane shows it, with its bold runs in order of recording.
struct MarkedText {
  std::string text;
  std::vector<BoldRun> boldRuns;
};

// The first pass: "\\n" becomes CR LF and "\\t" a tab (exact case, the
// backslash doubled as typed in a settings file), then "<P>" becomes CR LF and
// "<T>" a tab in any letter case.
std::string ExpandMarkup(const std::string& text);

// All passes: ExpandMarkup, a leading "<<b>" losing its first character, then
// the bold pass. Each "<B>" pairs with the first "</B>" of the text when that
// one stands after it; otherwise nothing is bold and that "</B>" stays until
// the end, blocking every later pair. Leftover "</B>" tags are removed. Runs
// are clipped to the final text, so a pathological text never yields a run
// outside it.
MarkedText ParseMarkup(const std::string& text);

// Width and height in pixels.
struct TextSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TextSize& other) const { return width == other.width && height == other.height; }
};

// Widest line the pane is made for; wider lines count as several lines.
constexpr int32_t kMaxPaneTextWidth = 600;

// The height of one line: character height plus external leading, plus 1 for
// the face "MS PGothic", whose glyphs overhang their cell.
int32_t MarkupLineHeight(int32_t characterHeight, int32_t externalLeading, const std::string& faceName);

// Measures a final text (CR LF line ends) whose lines `extentWidth` measures
// in the box font. Each line adds its width plus 10 as a width candidate and
// (width div 600 + 1) lines of height; a last empty line adds nothing; an
// empty text counts as one blank. The width is at most 600.
TextSize MeasureMarkupText(const std::string& text, int32_t lineHeight,
                           FunctionRef<int32_t(const std::string&)> extentWidth);

// What the pane asks for once set to a width: its request-resize size.
using PaneRequestAt = FunctionRef<TextSize(int32_t paneWidth)>;

// The pane width that shows every line at the measured height. Widens from the
// measured width in steps of 10 (at most 20 steps) until the pane asks for no
// more height than measured; if none suffices, the widest width the pane asked
// for plus 10. Bold text is wider than the plain measure, which is why this
// exists; `requestAt` sets the pane's width and returns its request.
int32_t FitPaneWidth(const TextSize& measured, PaneRequestAt requestAt);

}  // namespace stub
