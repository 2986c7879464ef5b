// The update agent's message boxes: their captions, buttons and character set
// are the product's, from its original file.
#pragma once

#include <cstdint>
#include <string>

#include "update/Settings.h"

namespace stub {

// `mode` as MsgBoxEx's; none of them times out.
void AgentError(uintptr_t mode, const std::string& text, const OriginalSettings& original);
void AgentWarning(uintptr_t mode, const std::string& text, const OriginalSettings& original);
// True only for Yes.
bool AgentYesNo(uintptr_t mode, const std::string& text, const OriginalSettings& original);

}  // namespace stub
