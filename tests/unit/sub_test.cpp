/*
 * Checks SUB's delimited lists, whose first character is the delimiter, with each item closed by
 * the next delimiter. ItemCount, GetItem, GetItemInt and GetValue read plain and keyed items.
 * SetItem writes one item and switches to another delimiter when the item holds the current one.
 * Join must build the same text as SetItem applied item by item, so whatever is written reads
 * back.
 */
#include <gtest/gtest.h>

#include "util/SUB.h"

using namespace stub;

TEST(DelimitedList, CountAndItems) {
  // An unclosed last item makes the whole list count 0. "||" holds one empty item, and a lone
  // delimiter holds none.
  struct Count { const char* list; int want; } counts[] = {
      {"|a|b|c|", 3}, {"|a|b|c", 0}, {"||", 1}, {"", 0}, {"|", 0}, {"*a*", 1}, {"|a|*b|", 2},
  };
  for (const auto& c : counts) EXPECT_EQ(SUB::ItemCount(c.list), c.want) << c.list;

  const std::string buttons = "|&OK|&Cancel|";
  // Negative or out-of-range indexes, empty items and unclosed items all give the default. With
  // "#" as delimiter, "|" is plain text.
  struct Item { std::string list; int index; std::string want; } items[] = {
      {buttons, 0, "&OK"}, {buttons, 1, "&Cancel"}, {buttons, 5, "dflt"}, {buttons, -1, "dflt"},
      {"|a||c|", 1, "dflt"}, {"|a||c|", 2, "c"}, {"", 0, "dflt"}, {"|a|b", 1, "dflt"},
      {"#x|y#z#", 0, "x|y"},
  };
  for (const auto& c : items) EXPECT_EQ(SUB::GetItem(c.list, c.index, "dflt"), c.want) << c.list << " " << c.index;

  EXPECT_EQ(SUB::GetItemInt("|10|x|$20|", 0, -1), 10);
  EXPECT_EQ(SUB::GetItemInt("|10|x|$20|", 1, -1), -1);
  // Items parse as integers with "$" meaning hex, so $20 is 32; a non-number gives the default.
  EXPECT_EQ(SUB::GetItemInt("|10|x|$20|", 2, -1), 32);
  EXPECT_EQ(SUB::GetItemInt("|10|x|$20|", 3, -1), -1);
}

TEST(DelimitedList, KeyedValues) {
  // Keys match ignoring case and surrounding blanks, at an item's start only, and the value is
  // everything after the first "=". An empty value gets its own default, and a key written with
  // its "=" also matches.
  struct Case { std::string list, key, want; } cases[] = {
      {"| Colour =red|Size=big|", "colour", "red"},
      {"| Colour =red|Size=big|", "SIZE", "big"},
      {"| Colour =red|Size=big|", "shape", "<absent>"},
      {"|k=|", "k", "<empty>"},
      {"|k=|", "k=", "<empty>"},
      {"|s0=Welcome|s1=Please Wait|", "s1", "Please Wait"},
      {"|xs1=no|s1=yes|", "s1", "yes"},       // keys match at an item's start only
      {"|a=1|b=2", "b", "<absent>"},           // not closed by its delimiter
      {"||", "k", "<absent>"},                 // too short to search
      {"|url=http://h/a=b|", "url", "http://h/a=b"},
  };
  for (const auto& c : cases) EXPECT_EQ(SUB::GetValue(c.list, c.key, "<absent>", "<empty>"), c.want) << c.list << " " << c.key;
}

TEST(DelimitedList, SetItemPadsAndSwitchesDelimiter) {
  // SetItem pads with empty items up to the index. An item holding the delimiter switches the
  // whole list to the first candidate absent from both list and item: "*", or "!" when "*" and "^"
  // are taken.
  struct Case { std::string list; int index; std::string item, want; } cases[] = {
      {"|a|b|", 3, "x", "|a|b||x|"},
      {"|a|b|", 0, "1|2", "*1|2*b*"},
      {"|a|b|", 1, "z", "|a|z|"},
      {"", 0, "x", "|x|"},
      {"", 2, "x", "|||x|"},
      {"|a|b|", 0, "|*^", "!|*^!b!"},
  };
  for (const auto& c : cases) EXPECT_EQ(SUB::SetItem(c.list, c.index, c.item), c.want) << c.list << " " << c.item;

  // Every candidate delimiter taken: the provisional code-0 delimiters stay.
  std::string all = "|*^!~@#$&\xFF";
  std::string kept = SUB::SetItem("|a|", 0, all);
  EXPECT_EQ(kept, std::string("\0", 1) + all + std::string("\0", 1));
  // Round trip: what SetItem wrote, GetItem reads back.
  std::string list = SUB::SetItem("|a|b|", 1, "with|bar");
  EXPECT_EQ(SUB::GetItem(list, 1, ""), "with|bar");
  EXPECT_EQ(SUB::GetItem(list, 0, ""), "a");
}

TEST(DelimitedList, JoinEqualsSettingItemByItem) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"a"}, {"ENGLISH", "s0=Acme", "BtnText=|&Go|&Stop|"}, {"a|b", "c*d", "e"}, {"|*^!~@#$&\xFF", "x"},
      {"", "", "z"}, {"^", "a|b", "*"}};
  for (const auto& items : lists) {
    std::string stepwise;
    for (size_t i = 0; i < items.size(); ++i) stepwise = SUB::SetItem(stepwise, int(i), items[i]);
    // An empty list joins to a lone delimiter, which SetItem never writes, so that expectation is
    // set by hand.
    if (items.empty()) stepwise = "|";
    EXPECT_EQ(SUB::Join(items), stepwise) << (items.empty() ? "" : items[0]);
  }
}
