/*
 * Wrappers that give the agent's texts to the message-box routines, with the caption, the button
 * text and the character set taken from the given OriginalSettings; each box kind takes its own
 * caption.
 */
#include "app/AgentBoxes.win.h"

#include "ui/MsgBox.win.h"

namespace stub {

void AgentError(uintptr_t mode, const std::string& text, const OriginalSettings& original) {
  MsgError(mode, text, original.ErrorCaption(), original.BtnText(), original.CharSet());
}

void AgentWarning(uintptr_t mode, const std::string& text, const OriginalSettings& original) {
  MsgWarning(mode, text, original.AttentionCaption(), original.BtnText(), original.CharSet(), 0);
}

// Passes MsgYesNo's answer through unchanged.
bool AgentYesNo(uintptr_t mode, const std::string& text, const OriginalSettings& original) {
  return MsgYesNo(mode, text, original.ConfirmCaption(), original.BtnText(), original.CharSet(), 0);
}

}  // namespace stub
