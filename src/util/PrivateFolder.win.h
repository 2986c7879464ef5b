// Folders that belong to one run of the program: made new, never found, and
// open to the user, the administrators and the system only.
#pragma once

#ifdef _WIN32
#include <string>

namespace stub {

// Creates `folder` (its parent must exist) with access for the current user,
// the administrators and the system only, inherited by what is made inside.
// False when anything already has that name (a folder, a file, a link) or the
// folder cannot be made: a folder that was there is never taken for ours.
bool CreatePrivateFolder(const std::string& folder);

// The current user's security identifier as text ("S-1-5-21-..."); empty
// when the system cannot tell.
std::string CurrentUserSid();

}  // namespace stub
#endif
