// The update agent never works in its own file, so that an update can replace
// it: it copies itself to "X_" + its name and lets the copy work. Copies end
// by leaving a batch file that deletes them once their process has gone.
#pragma once

#include <string>

#include "app/Roles.h"

namespace stub {

// In the plain agent: waits "/WAIT=" seconds, copies the program to its X_
// path and starts the copy, unless a copy already runs ("/_ZZ=99" forces one).
void CreateAndRun_X_Exe();
// The last act of a copy: a batch file in the temp folder deletes the program
// file once it can, optionally the program's folder, then itself.
void DeleteMySelf(bool removeFolder);
// Writes the self-deletion script for `programPath` to `batchPath` (replacing
// any earlier one) and starts it hidden; false when the script could not be
// written. The script waits for the program file to become deletable, for
// `tries` rounds about a second apart, so it may be started while the
// program still runs.
bool ScheduleFileDeletion(const std::string& programPath, const std::string& batchPath, bool removeFolder,
                          int tries = kSelfDeleteTries);
// Copies a program file for a copy that deletes itself later, replacing an
// existing file. The copy is left writable: one taken from read-only media
// keeps the read-only attribute, and the deletion script could then never
// delete it. True when the copy was made.
bool CopyProgramFile(const std::string& from, const std::string& to);
// In the transient copy after an update: starts the plain agent with a
// restart request and ends this copy's message loop.
void ReStartAutoUpdateExe();

}  // namespace stub
