// Hosts the stub's windows for tests that drive them from another process.
//
//   ui_host /box /call=ex|show|error|warning|yesno|okcancel /mode=N /style=N
//           /timeout=MS /charset=N /caption="..." /text="..." /buttons="..."
//           [/font="Face" /size=PT] [/norichedit]
//
// A box's result is the exit code (for yesno and okcancel 1 for true, 0 for
// false; error and warning give 0).
#include <windows.h>

#include <string>

#include "core/Switches.h"
#include "ui/MsgBox.h"

using namespace stub;

namespace {

int RunBox() {
  if (SwitchPresent("/norichedit")) SetRichEditLibraryName("no_rich_edit_here.dll");
  MsgBoxStartUp();
  // As the stub does at start with the package's language font.
  const std::string face = SwitchPresent("/font=") ? SwitchText("/font=") : std::string("Tahoma");
  SetMsgBoxFont(face, int32_t(SwitchInt("/size=", 0)), int32_t(SwitchInt("/charset=", 1)));
  const std::string call = SwitchText("/call=");
  const uintptr_t mode = uintptr_t(SwitchInt("/mode=", 1));
  const std::string text = SwitchText("/text=");
  const std::string caption = SwitchText("/caption=");
  const std::string buttons = SwitchText("/buttons=");
  const int32_t charset = int32_t(SwitchInt("/charset=", 1));
  const uint32_t style = uint32_t(SwitchInt("/style=", 0));
  const int32_t timeout = int32_t(SwitchInt("/timeout=", 0));
  if (call == "show") return ShowMarkupBox(nullptr, text, caption, timeout, style, ButtonsOrDefault(buttons));
  if (call == "error") return MsgError(mode, text, caption, buttons, charset), 0;
  if (call == "warning") return MsgWarning(mode, text, caption, buttons, charset, timeout), 0;
  if (call == "yesno") return MsgYesNo(mode, text, caption, buttons, charset, timeout) ? 1 : 0;
  if (call == "okcancel") return MsgOkCancel(mode, text, caption, buttons, charset) ? 1 : 0;
  return MsgBoxEx(mode, text, caption, ButtonsOrDefault(buttons), charset, style, timeout);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (SwitchPresent("/box")) return RunBox();
  return 255;
}
