/*
 * Checks the parts of the inform dialog in update/InformDialog.h that need no real window. They
 * are where the text pane and the optional button go for a given client size, which font face the
 * pane uses, and how a requested size is kept on screen. Also covered are which addresses may be
 * handed to a browser, how they are cleaned first, and when the message loop ends. The loop is
 * driven by two lambdas: one gives the queue's answers and one tells whether the window is closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "update/InformDialog.h"

using namespace stub;

TEST(InformLayout, PaneAboveTheBandAndTheButtonCentredInIt) {
  // The pane runs from x 3 to right - 3, and with a button its last value is bottom - 43 (322
  // gives 279). The button is 160 by 25 at left (right - 160) / 2 and top bottom - 33, so 344
  // gives 92 and 322 gives 289.
  struct Case { int32_t right, bottom; bool button; Rect32 pane, buttonRect; } cases[] = {
      {344, 322, true, {3, 0, 341, 279}, {92, 289, 160, 25}},
      {344, 322, false, {3, 0, 341, 322}, {}},
      {345, 300, true, {3, 0, 342, 257}, {92, 267, 160, 25}},  // odd spare width: the half truncates
      {150, 100, true, {3, 0, 147, 57}, {-5, 67, 160, 25}},    // narrower than the button: truncates toward zero
  };
  for (const Case& c : cases) {
    const InformLayout layout = LayoutInformDialog(c.right, c.bottom, c.button);
    EXPECT_EQ(layout.pane, c.pane) << c.right << "x" << c.bottom;
    if (c.button) EXPECT_EQ(layout.button, c.buttonRect) << c.right << "x" << c.bottom;
  }
}

// Only an empty face or the exact name Tahoma, in any letter case, becomes Verdana; "Tahoma Bold"
// is kept.
TEST(InformLayout, PaneFace) {
  struct Case { const char* given; const char* want; } cases[] = {
      {"", "Verdana"}, {"Tahoma", "Verdana"}, {"tahoma", "Verdana"}, {"Arial", "Arial"}, {"Verdana", "Verdana"},
      {"Tahoma Bold", "Tahoma Bold"},
  };
  for (const Case& c : cases) EXPECT_EQ(InformPaneFace(c.given), c.want) << c.given;
}

TEST(InformLayout, SizeKeptBetweenTheMinimumAndTheWorkArea) {
  struct Case { int32_t requested, minimum, available, want; } cases[] = {
      {360, 200, 1280, 360}, {0, 200, 1280, 200},   {-5, 150, 1024, 150}, {199, 200, 1280, 200},
      {5000, 200, 1280, 1280}, {1280, 200, 1280, 1280}, {300, 200, 120, 120},  // a tiny screen wins
      {300, 200, 0, 300},  // no work area known: the request stands
  };
  // The request is raised to the minimum, then lowered to the available extent, so a work area
  // smaller than the minimum wins. An available extent of 0 applies no upper limit.
  for (const Case& c : cases)
    EXPECT_EQ(FitDialogExtent(c.requested, c.minimum, c.available), c.want)
        << c.requested << " in " << c.minimum << ".." << c.available;
}

// Only http or https, in any letter case, followed by a host is accepted. A host that is empty or
// starts with "/" or "?" fails. So do a leading blank, CR, LF, NUL, DEL and a double quote, while
// an inner blank passes. The 23-character row keeps its NUL inside the string.
TEST(InformAddress, OnlyWebAddressesMayBeOpened) {
  struct Case { std::string address; bool web; } cases[] = {
      {"http://example.test/release", true},
      {"https://example.test", true},
      {"HTTPS://Example.Test/a?b=c#d", true},
      {"http://127.0.0.1:8080/x y", true},  // a blank stays inside the browser's quoted argument
      {"http://", false},
      {"https://", false},
      {"http:///etc", false},
      {"http://?q", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"\\\\server\\share\\setup.exe", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"ftp://example.test/", false},
      {"mailto:someone@example.test", false},
      {"javascript:alert(1)", false},
      {"calc.exe http://example.test", false},
      {" http://example.test", false},  // cleaned first by the caller
      {"http://example.test/\r\nnext", false},
      {std::string("http://example.test/\0x", 23), false},
      {"http://example.test/\x7f", false},
      {"http://example.test/\" --other-flag", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

TEST(InformAddress, CleanedOfBlanksAndControlCharacters) {
  EXPECT_EQ(CleanInformAddress(" \t http://example.test/a \r\n"), "http://example.test/a");
  EXPECT_EQ(CleanInformAddress("   "), "");
  EXPECT_EQ(CleanInformAddress("http://a b"), "http://a b");
}

// The loop ends when the dialog is gone, on the quit message and on a queue
// error, and never asks the queue again after either.
TEST(InformDialogLoop, EndsOnCloseQuitAndQueueError) {
  // The answers follow the message-queue convention: positive means go on, 0 means quit and -1
  // means error. The window is checked before each ask, so closeAfter 2 stops after two asks and
  // closeAfter 0 never asks at all. Asking past the answers records a failure and returns -1.
  struct Case { std::vector<int> answers; size_t closeAfter; LoopEnd want; size_t calls; } cases[] = {
      {{1, 1, 1, 1}, 2, LoopEnd::kClosed, 2},
      {{1, 1, 0, 1}, 99, LoopEnd::kQuit, 3},
      {{1, -1, 1}, 99, LoopEnd::kQueueError, 2},
      {{0}, 99, LoopEnd::kQuit, 1},
      {{}, 0, LoopEnd::kClosed, 0},  // closed before the loop began
  };
  for (const Case& c : cases) {
    size_t calls = 0;
    const LoopEnd end = RunDialogLoop(
        [&] {
          EXPECT_LT(calls, c.answers.size()) << "asked the queue after it should have stopped";
          return calls < c.answers.size() ? c.answers[calls++] : -1;
        },
        [&] { return calls >= c.closeAfter; });
    EXPECT_EQ(end, c.want);
    EXPECT_EQ(calls, c.calls);
  }
}
