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

// The check of a packed pattern against its values, as the compiler runs it.
namespace {

using pattern_check::Fits;
using pattern_check::Kind;
using pattern_check::KindOf;

static_assert(KindOf<const char*>() == Kind::kText && KindOf<char*>() == Kind::kText);
static_assert(KindOf<int>() == Kind::kInt && KindOf<unsigned>() == Kind::kInt && KindOf<char>() == Kind::kInt);
static_assert(KindOf<long>() == Kind::kLong && KindOf<unsigned long>() == Kind::kLong);
static_assert(KindOf<long long>() == Kind::kLongLong && KindOf<unsigned long long>() == Kind::kLongLong);
static_assert(KindOf<double>() == Kind::kOther && KindOf<std::string>() == Kind::kOther);

constexpr Kind kText[] = {Kind::kText};
constexpr Kind kTextInt[] = {Kind::kText, Kind::kInt};
constexpr Kind kLongLongs[] = {Kind::kLongLong, Kind::kLongLong};
constexpr Kind kLongOne[] = {Kind::kLong};

// Patterns that fit their values.
static_assert(Fits("no directive, 100%% sure", nullptr, 0));
static_assert(Fits("%s", kText, 1));
static_assert(Fits("%s is %d", kTextInt, 2));
static_assert(Fits("%s is %c", kTextInt, 2));
static_assert(Fits("%s is %u", kTextInt, 2));
static_assert(Fits("%lld of %llu", kLongLongs, 2));
static_assert(Fits("error %lu", kLongOne, 1));
// Patterns that do not.
static_assert(!Fits("%d", kText, 1));             // a text for a number
static_assert(!Fits("%s", kTextInt + 1, 1));      // a number for a text
static_assert(!Fits("%s is %d", kText, 1));       // a value missing
static_assert(!Fits("%s", kTextInt, 2));          // a value left over
static_assert(!Fits("%d of %d", kLongLongs, 2));  // 64-bit values for int directives
static_assert(!Fits("%lld", kLongOne, 1));        // a long for a long long
static_assert(!Fits("%ls", kText, 1));            // a wide text: not understood
static_assert(!Fits("%x", kTextInt + 1, 1));      // a directive the formatter lacks
static_assert(!Fits("ends with %", nullptr, 0));  // a cut directive
static_assert(!Fits("%llld", kLongLongs, 1));     // too many l

}  // namespace
