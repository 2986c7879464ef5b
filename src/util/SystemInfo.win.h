// The Windows-only part of SystemInfo.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "util/SystemInfo.h"

namespace stub {

// True on the NT family of Windows.
bool IsWinNT();
// WindowsVersionKeyFor(IsWinNT()).
std::string WindowsVersionKey();
// The logged-on user's and the machine's names, trimmed; empty on failure.
std::string GetLoggedUserName();
std::string GetComputerNameText();
// The registered owner from the version key, or the logged-on user's name when
// the registry holds none; the registered organization, or empty. Trimmed.
std::string GetRegisteredOwner();
std::string GetRegisteredOrganization();
// The domain of an account on this machine; empty when it cannot be found.
std::string GetAccountDomain(const std::string& account);
// GetAccountDomain(GetLoggedUserName()).
std::string GetCurrentDomainName();
// "1.0.0.1" from the file's version resource (empty path: the running
// program); empty when the file carries no version information.
std::string GetFileVersionText(const std::string& path);
// The system's text for the calling thread's last error, without its final
// period; kNoErrorText when there is none.
std::string LastErrorText();
// Developer diagnostics: on when the environment variable "WRB" held "579" at
// the first call; the answer is kept for the rest of the process.
bool DeveloperMode();
// Opens `file` with its default program (the default verb); true when the
// shell accepted the request.
bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand);
// The address of `function` in the system library `library`, loaded from the
// system folder (it is never released); nullptr when either is missing.
void* BindLibraryFunction(const char* library, const char* function);

}  // namespace stub
