#include <gtest/gtest.h>

#include "update/InformFile.h"
#include "util/SystemInfo.h"

using namespace stub;

TEST(InformFile, SplitsIntoTokenAndMessage) {
  struct Case { std::string content, token, message; } cases[] = {
      {"x|T|a|b|Hello|World", "T", "Hello|World"},
      {"|T|||Hello", "T", "Hello"},
      {"Release notes|T|2.0|2026|Line 1\r\nLine 2\r\n", "T", "Line 1\r\nLine 2\r\n"},
      {"x|T|a|b|", "T", ""},
      {"x|T|a|b", "T", ""},   // the fourth "|" is missing: no message
      {"x|T|a", "T", ""},
      {"x|T", "", ""},        // the token is not ended: empty
      {"x|", "", ""},
      {"no separator at all", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const InformFileParts parts = SplitInformFile(c.content);
    EXPECT_EQ(parts.token, c.token) << c.content;
    EXPECT_EQ(parts.message, c.message) << c.content;
  }
}

TEST(InformFile, ScrambledAsAWholeGivesTheSameParts) {
  const std::string plain = "x|T0k3n|a|b|Hello|World\r\n";
  for (char key : {'\x01', 'K', '\xff'}) {
    // The step is its own inverse: marker, key and plain text give the scrambled bytes.
    const std::string scrambled = std::string(kScrambledMarker) + key +
                                  UnscrambleText(std::string(kScrambledMarker) + key + plain);
    ASSERT_NE(scrambled.substr(13), plain);
    const InformFileParts parts = SplitInformFile(scrambled);
    EXPECT_EQ(parts.token, "T0k3n") << int(key);
    EXPECT_EQ(parts.message, "Hello|World\r\n") << int(key);
  }
  // The marker anywhere but at the start is plain text.
  EXPECT_EQ(SplitInformFile("x|T|a|b|Scrambled=01").message, "Scrambled=01");
}
