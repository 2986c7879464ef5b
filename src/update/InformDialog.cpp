/*
 * Platform-free parts of the inform dialog: the layout of pane and button, the pane's font face,
 * the checks an address must pass before the shell sees it, and fitting the window size to the
 * work area.
 */
#include "update/InformDialog.h"

#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

InformLayout LayoutInformDialog(int32_t clientRight, int32_t clientBottom, bool withButton) {
  InformLayout layout;
  // Example: a client area of 400 by 300 with a button puts the pane at 3,0 sized 397 by 257, and
  // the button at 120,267 sized 160 by 25.
  layout.pane = Rect32{3, 0, clientRight - 3, withButton ? clientBottom - kInformBandHeight : clientBottom};
  layout.button = Rect32{(clientRight - kInformButtonWidth) / 2, clientBottom - 33, kInformButtonWidth,
                         kInformButtonHeight};
  return layout;
}

std::string InformPaneFace(const std::string& fontName) {
  if (fontName.empty() || SameTextNoCase(fontName, "Tahoma")) return "Verdana";
  return fontName;
}

std::string CleanInformAddress(const std::string& address) { return Trim(address); }

bool IsWebAddress(const std::string& address) {
  size_t hostStart = 0;
  if (StartsWithText("http://", address, true)) hostStart = 7;
  else if (StartsWithText(PackedText("https://"), address, true))
    hostStart = 8;
  else return false;
  for (unsigned char c : address)
    if (c < 32 || c == 127 || c == '"') return false;
  // "http:///x" and "http://?x" name no host.
  return hostStart < address.size() && address.find_first_of("/?#", hostStart) != hostStart;
}

int32_t FitDialogExtent(int32_t requested, int32_t minimum, int32_t available) {
  const int32_t atLeast = requested < minimum ? minimum : requested;
  // Example: with minimum 200 and available 1024, a request of 0 gives 200 and a request of 3000
  // gives 1024; an available of 0 or less caps nothing.
  return available > 0 && atLeast > available ? available : atLeast;
}

}  // namespace stub
