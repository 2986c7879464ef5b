// The Windows-only part of InformDialog.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include <windows.h>

#include "update/InformDialog.h"

namespace stub {

// Shows `message` in the dialog and returns once it is closed (true; false
// when the window could not be created). An empty message opens the address
// instead (true when it was a web address handed to the shell) and shows
// nothing; false when there is neither a message nor an address to open. `width` and `height` are the outer size, fitted to the work
// area; the button's font is `fontName` at `fontSize` points, the pane's
// InformPaneFace(fontName); both in character set `charset`. A quit message
// that arrives meanwhile closes the dialog and is posted again for the
// caller's loop.
bool ShowInformDialog(HWND owner, const std::string& title, const std::string& buttonCaption,
                      const std::string& message, const std::string& address, int32_t width, int32_t height,
                      const std::string& fontName, int32_t fontSize, int32_t charset);

// Hands a web address to the shell in a normal window; anything else is
// written to the trace and not opened. True when the shell took the address.
bool OpenWebAddress(const std::string& address);

}  // namespace stub
