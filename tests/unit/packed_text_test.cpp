#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string_view>

#include "util/PackedText.h"

using namespace stub;

// Every text the sources pack comes back from the block exactly as the
// compiler reads its literal: the build script's reading of escapes, quotes
// and adjacent literals must agree with the compiler's.
TEST(PackedText, EveryTextInflatesToItsLiteral) {
  std::set<uint16_t> offsets;
  for (const packed_texts::Entry& entry : packed_texts::kEntries) {
    EXPECT_EQ(std::string_view(PackedTextAt(entry.offset)), entry.text) << "at offset " << entry.offset;
    offsets.insert(entry.offset);
  }
  EXPECT_EQ(offsets.size(), std::size(packed_texts::kEntries)) << "two texts share an offset";
  EXPECT_GT(std::size(packed_texts::kEntries), 100u) << "the program's texts are not collected";
}

TEST(PackedText, AKeyMadeWhenCompilingNamesItsText) {
  constexpr const packed_texts::Entry& last = packed_texts::kEntries[std::size(packed_texts::kEntries) - 1];
  constexpr PackedTextKey key(last.text.data());
  EXPECT_EQ(key.offset(), last.offset);
  EXPECT_STREQ(PackedText(key), last.text.data());
  // The same text asked twice is the same memory: the block is inflated once.
  EXPECT_EQ(PackedText(key), PackedTextAt(last.offset));
}
