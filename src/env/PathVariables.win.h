// Path variables over the running system (Windows only).
#pragma once

#include <string>

#include "env/PathVariables.h"

namespace stub {
// The expansion over the running system; empty text when it is not a usable
// path (PathExpansion::ok), with the reason in the trace.
std::string ExpandPathVariables(const std::string& text, const std::string& separator);
}  // namespace stub
