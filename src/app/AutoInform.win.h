// The inform cycle: instead of installing a release, the agent shows the
// publisher's message about it (the inform file beside the update package)
// in the inform dialog, and records the release as seen once it was shown.
#pragma once

#include <windows.h>

namespace stub {

// Fetches the inform file named by the information file (its token must be
// the agent's own), shows its message in the inform dialog owned by `owner`
// (or opens the release's web address when the message is empty) and then
// writes VersionOriginal = VersionNew into the original file, so the release
// is announced once. True when the dialog was shown or the address opened;
// false when the information file names no inform file, the fetch failed or
// the token did not match (VersionOriginal then stays: the next check tries
// again).
bool PerformAutoInform(HWND owner);

}  // namespace stub
