/*
 * Turns message markup into the text a pane shows plus its bold runs, then measures that text and
 * searches for a pane width that fits it. ExpandMarkup feeds ParseMarkup, and the size from
 * MeasureMarkupText is the starting point for FitPaneWidth. FitPaneWidth's callback resizes the
 * real pane on each try and reports what it asks for, so measuring and fitting share no state
 * beyond their arguments.
 */
#include "ui/Markup.h"

#include <algorithm>

#include "util/Text.h"

namespace stub {

std::string ExpandMarkup(const std::string& text) {
  std::string result = ReplaceString(text, "\\\\n", "\r\n");
  result = ReplaceString(result, "\\\\t", "\t");
  result = ReplaceStringNoCase(result, "<P>", "\r\n");
  return ReplaceStringNoCase(result, "<T>", "\t");
}

MarkedText ParseMarkup(const std::string& source) {
  MarkedText marked;
  std::string text = ExpandMarkup(source);
  // A leading "<<b>" loses its first '<', leaving "<b>" for the case-insensitive bold pass below;
  // TextWithHeading's pattern starts a text this way.
  if (text.compare(0, 4, "<<b>") == 0) text.erase(0, 1);

  // PosNoCase is used as 1-based with 0 for absent, hence p - 1. Each pass erases one "<B>", so
  // the loop ends. Example: "a<B>bc</B>d" gives p = 2 and "abc</B>d", then q = 4 and "abcd", with
  // run {1, 3} covering "bc".
  for (int p = PosNoCase("<B>", text); p > 0; p = PosNoCase("<B>", text)) {
    text.erase(size_t(p - 1), 3);
    const int q = PosNoCase("</B>", text);
    if (q > p) {
      text.erase(size_t(q - 1), 4);
      marked.boldRuns.push_back(BoldRun{p - 1, q - 1});
    }
  }
  marked.text = ReplaceStringNoCase(text, "</B>", "");

  // Removing tags can join characters into new tags behind a recorded run;
  // keep every run inside the text that is finally shown.
  const int32_t length = int32_t(marked.text.size());
  std::vector<BoldRun> inside;
  for (BoldRun run : marked.boldRuns) {
    run.end = std::min(run.end, length);
    if (run.start < run.end) inside.push_back(run);
  }
  marked.boldRuns = inside;
  return marked;
}

int32_t MarkupLineHeight(int32_t characterHeight, int32_t externalLeading, const std::string& faceName) {
  return characterHeight + externalLeading + (SameTextTrimmed(faceName, "MS PGothic") ? 1 : 0);
}

TextSize MeasureMarkupText(const std::string& text, int32_t lineHeight,
                           FunctionRef<int32_t(const std::string&)> extentWidth) {
  // An empty text is measured as one space, so it still gets one line of height and 10 pixels of
  // width.
  const std::string measured = text.empty() ? std::string(" ") : text;
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = measured.find("\r\n"); at != std::string::npos; at = measured.find("\r\n", from)) {
    lines.push_back(measured.substr(from, at - from));
    from = at + 2;
  }
  lines.push_back(measured.substr(from));
  // A text ending in CR LF leaves an empty last piece, which is dropped so it adds no height.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

  TextSize size;
  for (const std::string& line : lines) {
    const int32_t w = std::max<int32_t>(0, extentWidth(line));
    size.width = std::max(size.width, w + 10);
    // Example: a 1300-pixel line at line height 13 counts as 1300 / 600 + 1 = 3 lines, or 39
    // pixels. It offers a width of 1310, which the clamp below cuts to 600.
    size.height += (w / kMaxPaneTextWidth + 1) * lineHeight;
  }
  size.width = std::min(size.width, kMaxPaneTextWidth);
  return size;
}

int32_t FitPaneWidth(const TextSize& measured, PaneRequestAt requestAt) {
  int32_t widest = measured.width;
  // i runs from 0 to 20, so 21 widths are tried, from measured.width up to measured.width + 200,
  // each resizing the pane through requestAt.
  for (int i = 0; i <= 20; ++i) {
    const int32_t width = measured.width + 10 * i;
    const TextSize request = requestAt(width);
    if (request.height <= measured.height) return width;
    widest = std::max(widest, request.width);
  }
  // No tried width reached the measured height; the widest request plus 10 pixels of slack is
  // used.
  return widest + 10;
}

}  // namespace stub
