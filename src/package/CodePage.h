// The ANSI code pages that names in a package are stored in. The stub saves
// a block under its name's bytes as they stand, so the machine that runs the
// setup reads them in its own code page; the builder stores names in the
// code page the package is made for, and compares them the way Windows
// compares file names (letter case folded in Unicode).
#pragma once

#include <optional>
#include <string>

namespace stub {

// The code pages known here: 1250 (Central European), 1251 (Cyrillic) and
// 1252 (Western European).
bool IsKnownCodePage(int codePage);
constexpr int kDefaultCodePage = 1252;

// The Unicode character of one byte of `codePage` (a byte the code page does
// not define stands for the control character of its value, as Windows reads it).
char32_t UnicodeOfByte(int codePage, unsigned char byte);

// UTF-8 text in `codePage`. Nothing when the text is no valid UTF-8 or holds
// a character the code page lacks; `problem` then says which.
std::optional<std::string> CodePageFromUtf8(const std::string& utf8, int codePage, std::string& problem);

// The Unicode upper case of a character, as Windows folds file names
// (simple one-to-one mappings; a character without one stays as it is).
char32_t UpperCaseOf(char32_t c);

// A key equal for exactly the names Windows takes for one file: the name's
// characters in `codePage`, upper-cased, as UTF-8.
std::string FoldedName(const std::string& name, int codePage);

}  // namespace stub
