// One update of the installed product by the agent (Windows only).
#pragma once

#include "update/UpdateCycle.h"

namespace stub {

// Carries out one update after a check found an eligible release: asks as the
// information file says, downloads the package, stops the running product by
// the method it names, runs the package's setup, records the new version,
// tells the user and starts the product again when it stopped it. The
// downloaded package and the setup's temp folder are gone when it returns.
UpdateOutcome PerformAutoUpdate();

}  // namespace stub
