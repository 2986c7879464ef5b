// What Windows says about itself and its user: version family, account and
// machine names, file versions, error texts, the developer switch, opening a
// file with its default program, run-time binding of library functions, and
// the reading of texts stored in scrambled form.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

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
constexpr PackedTextKey kNoErrorText = "Error Reading \"SysUtils.SysErrorMessage(GetLastError)\"";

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
