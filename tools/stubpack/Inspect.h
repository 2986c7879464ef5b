// Looking into packages: what a package holds, for a person (`stubpack
// info`), and whether the stub will accept it (`stubpack verify`).
#pragma once

#include <string>

#include "Failure.h"

namespace stubpack {

// A readable description of the package at `path` and of the further volumes
// it continues in: trailer fields, header lists, blocks. An I/O failure when
// a file cannot be read.
Status DescribePackage(const std::string& path, std::string& text);

// Checks the package at `path` and its further volumes as the stub would:
// checksum, magic, every record inside the file, every block inflating, every
// name a plain file name. `report` says what was checked and what failed.
// A refusal when anything failed; an I/O failure when `path` cannot be read.
Status VerifyPackage(const std::string& path, std::string& report);

// "2024-03-05 14:03:06" for a DOS date-time; "none" for 0.
std::string DosTimeText(uint32_t dosTime);

}  // namespace stubpack
