// The Windows-only part of MsgBox.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include <windows.h>

#include "ui/MsgBox.h"

namespace stub {

// Loads the libraries the box relies on, with file-error dialogs suppressed.
void MsgBoxStartUp();
// Names the rich-edit library to load; tests use a missing name to see the
// plain pane that shows the text when the library is not there. Only before
// the first box.
void SetRichEditLibraryName(const std::string& name);
// The rich-edit library's name, which the inform dialog loads as well.
const std::string& RichEditLibraryName();

// Shows the box modally; returns the code of the button that closed it, 0 when
// closed from the title bar, the left-most button's code when `timeoutMs`
// (above 0) runs out. Disables the active window meanwhile.
int32_t ShowMarkupBox(HWND owner, const std::string& text, const std::string& caption, int32_t timeoutMs,
                      uint32_t style, const std::string& buttonList);

// The general front end. `mode` 0 puts the caption in front of the text as a
// bold heading, 1 owns the box by the active window, 2 also greys Close; a
// value above 2 is the owner window itself.
int32_t MsgBoxEx(uintptr_t mode, const std::string& text, const std::string& caption,
                 const std::string& buttonList, int32_t charset, uint32_t style, int32_t timeoutMs);

// The four callers' boxes; an empty caption or button list takes the default.
void MsgError(uintptr_t mode, const std::string& text, const std::string& caption, const std::string& buttonList,
              int32_t charset);
void MsgWarning(uintptr_t mode, const std::string& text, const std::string& caption, const std::string& buttonList,
                int32_t charset, int32_t timeoutMs);
// True only for Yes; a time-out counts as Yes, the title bar's Close as No.
bool MsgYesNo(uintptr_t mode, const std::string& text, const std::string& caption, const std::string& buttonList,
              int32_t charset, int32_t timeoutMs);
// True only for OK.
bool MsgOkCancel(uintptr_t mode, const std::string& text, const std::string& caption,
                 const std::string& buttonList, int32_t charset);

}  // namespace stub
