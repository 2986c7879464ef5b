// The rule for the names of the files a package holds: the stub refuses a
// block whose name breaks it, and the builder refuses to store one, with the
// same reason.
#pragma once

#include <string>

namespace stub {

// Why `name` is no plain file name that stays inside the folder it is saved
// to and names no other file there, or empty when it is one. Refused: an
// empty name, path separators, a drive or stream colon, wildcards and the
// other characters Windows does not allow in names, control characters, a
// name ending in a dot or blank (which covers "." and ".."), reserved device
// names with any extension (CON, NUL, COM1, CONIN$, and "COM" or "LPT" with
// a superscript 1, 2 or 3 in the ANSI code page: bytes 0xB9, 0xB2, 0xB3),
// and names of the form Windows gives short aliases ("LONG~1.TXT"), which
// may name another file of the folder.
std::string UnsafeNameReason(const std::string& name);

}  // namespace stub
