#include <gtest/gtest.h>

#include "ui/Markup.h"

using namespace stub;

namespace stub {
void PrintTo(const BoldRun& run, std::ostream* out) { *out << "[" << run.start << "," << run.end << ")"; }
}  // namespace stub

TEST(Markup, ExpandMarkup) {
  struct Case { std::string in, want; } cases[] = {
      {"a<P>b", "a\r\nb"},
      {"a<p>b", "a\r\nb"},               // any letter case
      {"a<t>b<T>c", "a\tb\tc"},
      {"a\\\\nb", "a\r\nb"},             // backslash, backslash, n
      {"a\\\\Nb", "a\\\\Nb"},            // the escapes are case-sensitive
      {"a\\\\Tb", "a\\\\Tb"},
      {"\\\\\\n", "\\\r\n"},            // three backslashes and n: the last two pair with the n
      {"a\\\\tb", "a\tb"},
      {"a\\nb", "a\\nb"},                // a single backslash is plain text
      {"<P", "<P"},
      {"x < y", "x < y"},
      {"<B>bold</B>", "<B>bold</B>"},    // bold is a later pass
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandMarkup(c.in), c.want) << c.in;
}

TEST(Markup, BoldRuns) {
  struct Case {
    std::string in, text;
    std::vector<BoldRun> runs;
  } cases[] = {
      {"a<b>b</b>c", "abc", {{1, 2}}},
      {"x</b>y<b>z", "xyz", {}},                            // a closing tag first blocks every pair
      {"x</b>y<b>z</b>", "xyz", {}},
      {"<B>one</B> and <b>two</b>", "one and two", {{0, 3}, {8, 11}}},
      {"<b></b>x", "x", {}},                                 // an empty pair records nothing
      {"<b>open", "open", {}},                               // unclosed
      {"a</B>b", "ab", {}},                                  // leftover closers vanish
      {"<<b>HEAD</b><P><P>text<P>", "HEAD\r\n\r\ntext\r\n", {{0, 4}}},
      {"<<B>x", "<x", {}},                                   // only a lower-case b loses the "<"
      {"<b>a<P>b</b>", "a\r\nb", {{0, 4}}},                  // runs count the expanded text
      {"<b><b>a</b>b</b>", "ab", {{0, 2}, {0, 2}}},          // nested: each opener takes the first closer
      {"x<b>y</B>z", "xyz", {{1, 2}}},                       // the pair's cases need not match
      {"a<<b>b</b>", "a<b", {{2, 3}}},                       // only a leading "<<b>" loses its "<"
      {"<<b>", "", {}},
      {"<b>a</b></b>b<b>c</b>", "abc", {{0, 1}}},            // a spare closer blocks the pairs after it only
      {"<b>a</b>b</b>", "ab", {{0, 1}}},
      {"a</b><b>b</b>", "ab", {}},                           // the spare closer in front blocks the later pair
  };
  for (const auto& c : cases) {
    MarkedText m = ParseMarkup(c.in);
    EXPECT_EQ(m.text, c.text) << c.in;
    EXPECT_EQ(m.boldRuns, c.runs) << c.in;
  }
}

TEST(Markup, RunsStayInsideTheText) {
  // Removing the opener joins "</" and "b>" into a new closer in front of the
  // recorded run's end; the run must still fit the shown text.
  MarkedText m = ParseMarkup("<b>x</<b>b>y</b>");
  EXPECT_EQ(m.text, "xy");
  for (const BoldRun& run : m.boldRuns) {
    EXPECT_LT(run.start, run.end);
    EXPECT_LE(run.end, int32_t(m.text.size()));
  }
}

TEST(Markup, LineHeight) {
  EXPECT_EQ(MarkupLineHeight(13, 0, "Tahoma"), 13);
  EXPECT_EQ(MarkupLineHeight(13, 2, "Tahoma"), 15);
  EXPECT_EQ(MarkupLineHeight(13, 2, " ms pgothic "), 16);
}

// Every character is 6 pixels wide in this test font.
static int32_t SixEach(const std::string& line) { return int32_t(line.size()) * 6; }

TEST(Markup, Measuring) {
  struct Case { std::string text; TextSize want; } cases[] = {
      {"", {16, 13}},                              // one blank
      {"Hello", {40, 13}},
      {"Hello\r\n", {40, 13}},                     // a last empty line adds nothing
      {"Hello\r\n\r\n", {40, 26}},                 // an inner empty line does
      {"a\r\nlonger line", {76, 26}},
      {std::string(100, 'x'), {600, 26}},          // 600 wide: two lines, width capped
      {std::string(99, 'x'), {600, 13}},           // 594 + 10 capped
      {std::string(250, 'x') + "\r\nx", {600, 52}},  // 1500 wide: three lines
  };
  for (const auto& c : cases) EXPECT_EQ(MeasureMarkupText(c.text, 13, SixEach), c.want) << c.text;
}

TEST(Markup, FitPaneWidth) {
  // A pane that needs `need` pixels for the measured height, asks for more
  // height below that, and reports its own width as requested width.
  auto paneNeeding = [](int32_t need, std::vector<int32_t>* tried) {
    return [need, tried](int32_t width) {
      tried->push_back(width);
      return TextSize{width, width >= need ? 26 : 39};
    };
  };
  const TextSize measured{200, 26};
  struct Case { int32_t need; int32_t want; size_t steps; } cases[] = {
      {150, 200, 1},    // fits at once: the pane loses its +10
      {200, 200, 1},
      {201, 210, 2},
      {395, 400, 21},   // the last step
      {401, 410, 21},   // never fits: widest request + 10
  };
  for (const auto& c : cases) {
    std::vector<int32_t> tried;
    EXPECT_EQ(FitPaneWidth(measured, paneNeeding(c.need, &tried)), c.want) << c.need;
    EXPECT_EQ(tried.size(), c.steps) << c.need;
    EXPECT_EQ(tried.front(), 200);
  }
}
