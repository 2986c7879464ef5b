/*
 * Checks small SystemInfo helpers: the version registry key chosen by the system family, the
 * four-part file version built from two 32-bit halves, trimming of error messages, the exact match
 * of the developer switch value, and UnscrambleText. UnscrambleText reverses a byte-wise mixing
 * step marked by a leading "Scrambled=01" and a key byte.
 */
#include <gtest/gtest.h>

#include "util/SystemInfo.h"

using namespace stub;

TEST(SystemInfo, VersionKeyFollowsTheFamily) {
  EXPECT_EQ(WindowsVersionKeyFor(true), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  EXPECT_EQ(WindowsVersionKeyFor(false), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
}

TEST(SystemInfo, FileVersionTextSplitsBothHalves) {
  // Each half splits into its high and low 16 bits: 0x0006000A gives 6.10, and 0x1DB10003 gives
  // 7601.3.
  EXPECT_EQ(FileVersionText(0x00010000, 0x00000001), "1.0.0.1");
  EXPECT_EQ(FileVersionText(0x0006000A, 0x1DB10003), "6.10.7601.3");
  EXPECT_EQ(FileVersionText(0xFFFFFFFF, 0xFFFFFFFF), "65535.65535.65535.65535");
  EXPECT_EQ(FileVersionText(0, 0), "0.0.0.0");
}

TEST(SystemInfo, ErrorTextLosesBlanksControlsAndPeriodsAtItsEnd) {
  // Blanks, control characters and periods are stripped from the end only, repeatedly, so a period
  // inside the text stays and "..." becomes empty.
  struct Case { const char* message; const char* want; } cases[] = {
      {"The system cannot find the file specified.\r\n", "The system cannot find the file specified"},
      {"Access is denied. \r\n", "Access is denied"},
      {"Wait...\t", "Wait"},
      {"v1.2 is not valid", "v1.2 is not valid"},
      {"...", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanErrorText(c.message), c.want) << c.message;
}

TEST(SystemInfo, DeveloperSwitchIsExactly579) {
  // Only the exact text counts: no trimming and no number parsing, and a null value means off.
  struct Case { const char* value; bool on; } cases[] = {
      {"579", true}, {nullptr, false}, {"", false}, {" 579", false}, {"579 ", false}, {"0579", false}, {"578", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDeveloperSwitchValue(c.value), c.on) << (c.value ? c.value : "(none)");
}

TEST(UnscrambleText, HandWorkedKeyChangesSignEveryCharacter) {
  // Key 'A' (65): position 1 mixes with 1+65 = 66, position 2 with 2-65 = -63,
  // that is 193 modulo 256; 'a' ^ 66 = 0x23, 'b' ^ 193 = 0xA3.
  EXPECT_EQ(UnscrambleText(std::string("Scrambled=01A\x23\xA3")), "ab");
  // Key 0: every position mixes with its own number modulo 256, so position
  // 256 is left alone and position 257 mixes with 1.
  std::string stored(257, 'x');
  // Byte i (counting from 1) is stored as 'x' XOR (i mod 256), which the key-0 rule turns back
  // into 'x'.
  for (size_t i = 1; i <= stored.size(); ++i) stored[i - 1] = char('x' ^ (i % 256));
  EXPECT_EQ(UnscrambleText(std::string("Scrambled=01") + '\0' + stored), std::string(257, 'x'));
}

TEST(UnscrambleText, TextsWithoutTheLeadingMarkerPassUnchanged) {
  // The bytes after the marker and key are the payload; with none the result is empty. Text that
  // does not start with the whole marker comes back as it is.
  struct Case { std::string text, want; } cases[] = {
      {"", ""},
      {"plain|fields|", "plain|fields|"},
      {"xScrambled=01Aabc", "xScrambled=01Aabc"},  // marker not at the start
      {"scrambled=01Aabc", "scrambled=01Aabc"},    // the marker is case-sensitive
      {"Scrambled=0", "Scrambled=0"},
      {"Scrambled=01", ""},  // marker without a key: nothing to read
      {"Scrambled=01K", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnscrambleText(c.text), c.want) << c.text;
}

TEST(UnscrambleText, TheStepIsItsOwnInverseForEveryKey) {
  std::string plain;
  // The 600 bytes run past position 256, so the position mask wraps, and char(i*7) includes byte
  // 0.
  for (int i = 0; i < 600; ++i) plain += char(i * 7);
  for (int key = 0; key < 256; ++key) {
    const std::string lead = std::string("Scrambled=01") + char(key);
    const std::string scrambled = UnscrambleText(lead + plain);
    // The output has the payload's length, and mixing again with the same key restores the input
    // for each of the 256 keys.
    ASSERT_EQ(scrambled.size(), plain.size());
    ASSERT_EQ(UnscrambleText(lead + scrambled), plain) << key;
  }
}
