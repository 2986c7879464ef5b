// What Windows says about itself and its user: version family, account and
// machine names, file versions, error texts, the developer switch, opening a
// file with its default program, run-time binding of library functions, and
// the reading of texts stored in scrambled form.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// The CurrentVersion key of the running system's family: every "Windows" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion made
// "Windows NT" on the NT family.
std::string WindowsVersionKeyFor(bool isWinNT);

// "major.minor.release.build" from the two halves of a fixed file version.
std::string FileVersionText(uint32_t versionMS, uint32_t versionLS);

// A system message without the blanks, control characters and periods at its end.
std::string CleanErrorText(const std::string& message);
// What LastErrorText gives when the system has no text for the error.
constexpr const char kNoErrorText[] = "Error Reading \"SysUtils.SysErrorMessage(GetLastError)\"";

// Whether the developer switch's value turns developer mode on: exactly "579".
bool IsDeveloperSwitchValue(const char* value);

// The marker that starts a scrambled text; a key character and the scrambled
// bytes follow it.
constexpr const char kScrambledMarker[] = "Scrambled=01";
// The plain text of a scrambled one. A text without the marker at its start is
// returned unchanged; the marker alone (no key character) gives empty text.
// The step is its own inverse: the marker and key put in front of a plain
// text and unscrambled give its scrambled bytes.
std::string UnscrambleText(const std::string& text);

}  // namespace stub

namespace stub {

// --- Windows only -------------------------------------------------------------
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
void* BindLibraryFunction(const std::string& library, const std::string& function);

}  // namespace stub
