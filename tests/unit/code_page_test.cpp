// Names in the package's code page: UTF-8 names converted or refused, and
// the folding that says when Windows takes two names for one file.
#include <gtest/gtest.h>

#include "package/CodePage.h"

using namespace stub;

TEST(CodePage, Utf8NamesAreStoredInTheCodePage) {
  struct Case {
    const char* utf8;
    int codePage;
    const char* stored;   // nullptr: refused
    const char* problem;  // a fragment of why
  } cases[] = {
      {"plain.txt", 1252, "plain.txt", ""},
      {"\xC3\xA4pfel.txt", 1252, "\xE4pfel.txt", ""},              // äpfel.txt
      {"\xE2\x82\xAC.txt", 1252, "\x80.txt", ""},                  // €.txt
      {"\xC5\x93uvre", 1252, "\x9Cuvre", ""},                      // œuvre
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1250, "\xA3\xF3""d\x9F", ""},  // Łódź
      {"\xD0\x9F\xD1\x80\xD0\xB8", 1251, "\xCF\xF0\xE8", ""},      // При
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1252, nullptr, "code page 1252 has no \"\xC5\x81\" (U+0141)"},
      {"\xD0\x9F", 1252, nullptr, "U+041F"},
      {"\xE6\x97\xA5.txt", 1251, nullptr, "U+65E5"},
      {"\xE4pfel.txt", 1252, nullptr, "no UTF-8"},                 // bytes already in the code page
      {"\xC0\xAF", 1252, nullptr, "no UTF-8"},                     // an overlong "/"
      {"\xED\xA0\x80", 1252, nullptr, "no UTF-8"},                 // a surrogate
      {"\xC3", 1252, nullptr, "no UTF-8"},                         // cut short
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto stored = CodePageFromUtf8(c.utf8, c.codePage, problem);
    if (c.stored) {
      EXPECT_EQ(stored.value_or("<refused: " + problem + ">"), c.stored) << c.utf8;
    } else {
      EXPECT_FALSE(stored.has_value()) << c.utf8;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.utf8 << ": " << problem;
    }
  }
}

TEST(CodePage, FoldingFindsTheNamesWindowsTakesForOne) {
  struct Case {
    const char* a;
    const char* b;
    int codePage;
    bool same;
  } cases[] = {
      {"readme.txt", "README.TXT", 1252, true},
      {"\xE4pfel.txt", "\xC4PFEL.txt", 1252, true},  // äpfel / ÄPFEL
      {"\x9Cuvre", "\x8CUVRE", 1252, true},          // œuvre / ŒUVRE
      {"\xFF", "\x9F", 1252, true},                  // ÿ / Ÿ
      {"\x9A", "\x8A", 1252, true},                  // š / Š
      {"\xB3\xF3""d\x9F", "\xA3\xD3""D\x8F", 1250, true},  // łódź / ŁÓDŹ
      {"\xE8", "\xC8", 1251, true},                  // и / И
      {"\xB8", "\xA8", 1251, true},                  // ё / Ё
      {"\xBF", "\xAF", 1251, true},                  // ї / Ї
      {"\xE4pfel.txt", "apfel.txt", 1252, false},
      {"\xDF", "SS", 1252, false},                   // ß has no one-letter capital
      {"\xB5", "\xCC", 1252, false},                 // µ folds to Greek Mu, not Ì
      {"\xE8", "\xC8", 1250, true},                  // č / Č
      {"\xB9", "\xA5", 1250, true},                  // ą / Ą
      {"\xB9", "\xA5", 1252, false},                 // ¹ and ¥ in 1252
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoldedName(c.a, c.codePage) == FoldedName(c.b, c.codePage), c.same) << c.a << " / " << c.b;

  // Within each code page only the case pairs fold together.
  for (int codePage : {1250, 1251, 1252}) {
    int pairs = 0;
    for (int x = 0; x < 256; ++x)
      for (int y = x + 1; y < 256; ++y)
        if (FoldedName(std::string(1, char(x)), codePage) == FoldedName(std::string(1, char(y)), codePage)) ++pairs;
    // The 26 ASCII pairs and the code page's own letters with two cases.
    EXPECT_EQ(pairs, codePage == 1250 ? 26 + 40 : codePage == 1251 ? 26 + 47 : 26 + 34) << codePage;
  }
  EXPECT_TRUE(IsKnownCodePage(1252));
  EXPECT_FALSE(IsKnownCodePage(437));
}
