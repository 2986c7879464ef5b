// The language names that the package builder writes into a package's
// language table (ENGLISH, GERMAN, ...), looked up from a language id.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// The table, as a "|" list of "NAME        = id" items in matching order.
const std::string& LanguageNameTable();
// The name for a primary language id (or one of the full locale ids at the
// table's end); empty when the table has none. The first item whose text
// contains the id's digits wins, so 52 finds CHINESE(SIMPLIFIED) via 2052.
std::string LanguageNameOf(int32_t languageId);
// The primary language id of a locale id: its low 10 bits; 0 counts as English.
int32_t PrimaryLanguageOf(uint32_t localeId);

}  // namespace stub
