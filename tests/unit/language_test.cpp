/*
 * Checks the language-name table of ui/LanguageName.h: finding a name by language id, the number
 * of entries, and reducing a full id to its primary part.
 */
#include <gtest/gtest.h>

#include "ui/LanguageName.h"
#include "util/SUB.h"

using namespace stub;

TEST(LanguageName, TableOrderDecides) {
  // Ids without an entry, 99 and 0 among them, give an empty name, while 2052 and 3098 find names
  // directly.
  struct Case { int32_t id; const char* want; } cases[] = {
      {7, "GERMAN"}, {9, "ENGLISH"}, {12, "FRENCH"}, {26, "CROATIAN"}, {99, ""}, {52, "CHINESE(SIMPLIFIED)"},
      {1, "ARABIC"}, {54, "AFRIKAANS"}, {2052, "CHINESE(SIMPLIFIED)"}, {3098, "SERBIAN(CYRILIC)"},
      {10, "SPANISH"}, {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageNameOf(c.id), c.want) << c.id;
  EXPECT_EQ(SUB::ItemCount(LanguageNameTable()), 51);
}

TEST(LanguageName, PrimaryIdIsLowTenBits) {
  // Only the low ten bits are kept: 0x0C07 & 0x3FF = 7, the same as 0x0407.
  EXPECT_EQ(PrimaryLanguageOf(0x0407), 7);   // German (Germany)
  EXPECT_EQ(PrimaryLanguageOf(0x0C07), 7);   // German (Austria)
  EXPECT_EQ(PrimaryLanguageOf(0x0809), 9);   // English (United Kingdom)
  // Id 0 gives 9.
  EXPECT_EQ(PrimaryLanguageOf(0), 9);
}
