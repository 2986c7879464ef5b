/*
 * Checks DebugSink, which gathers text in a 128-byte buffer and hands it to the bound callback
 * whenever the buffer fills, a line ends or Flush is called. It also checks the helpers for number
 * text, line ends and output targets. Most tests bind Pieces::Collect, so each hand-over is kept
 * as a string and both the piece sizes and the joined text can be compared. One test adds lock
 * callbacks to check that every write and hand-over runs inside the lock.
 */
#include "util/DebugOut.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace stub {
namespace {

// Collects the pieces a sink hands on.
struct Pieces {
  std::vector<std::string> items;
  // Copies each piece into its own string.
  static void Collect(const char* piece, void* context) { static_cast<Pieces*>(context)->items.push_back(piece); }
};

class DebugSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { sink.Bind(Pieces::Collect, &pieces); }
  DebugSink sink;
  Pieces pieces;
};

TEST_F(DebugSinkTest, LongLineArrivesInPiecesOfTheBufferSize) {
  // Every piece is 128 bytes except the last. For example, 300 characters plus CR LF give 128, 128
  // and 46, and 126 characters plus CR LF fill the buffer exactly.
  struct Case {
    size_t length;
    std::vector<size_t> pieceSizes;  // including the CR LF of the last
  } cases[] = {
      {0, {2}},
      {10, {12}},
      {126, {128}},
      {127, {128, 1}},   // the CR fills the buffer, the LF follows alone
      {128, {128, 2}},
      {300, {128, 128, 46}},
      {384, {128, 128, 128, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    pieces.items.clear();
    std::string line(c.length, 'a');
    // Varying letters make a piece that arrives out of order or twice show up in the joined text.
    for (size_t i = 0; i < line.size(); ++i) line[i] = char('a' + i % 26);
    sink << line << EndLine;
    std::vector<size_t> sizes;
    std::string joined;
    for (const std::string& piece : pieces.items) {
      sizes.push_back(piece.size());
      joined += piece;
    }
    EXPECT_EQ(sizes, c.pieceSizes);
    EXPECT_EQ(joined, line + "\r\n");
    EXPECT_EQ(sink.Pending(), 0u);
  }
}

TEST_F(DebugSinkTest, TextWaitsForTheEndOfLine) {
  sink << "12" << ' ' << "==== Step ====";
  EXPECT_TRUE(pieces.items.empty());
  // The 17 characters are "12", the space and the 14 of the title, all still held back.
  EXPECT_EQ(sink.Pending(), 17u);
  sink << EndLine;
  ASSERT_EQ(pieces.items.size(), 1u);
  EXPECT_EQ(pieces.items[0], "12 ==== Step ====\r\n");
}

TEST_F(DebugSinkTest, ManySmallWritesFillTheBufferExactly) {
  // The 128th character fills the buffer and sends it; the other 72 wait.
  for (int i = 0; i < 200; ++i) sink << 'x';
  ASSERT_EQ(pieces.items.size(), 1u);
  EXPECT_EQ(pieces.items[0], std::string(128, 'x'));
  EXPECT_EQ(sink.Pending(), 72u);
  sink.Flush();
  ASSERT_EQ(pieces.items.size(), 2u);
  EXPECT_EQ(pieces.items[1], std::string(72, 'x'));
  sink.Flush();  // nothing waiting: nothing handed on
  EXPECT_EQ(pieces.items.size(), 2u);
}

TEST_F(DebugSinkTest, NumbersAreWrittenInPlainDecimal) {
  // Booleans become TRUE and FALSE, and the extremes of each integer width come out whole, with no
  // sign lost and nothing wrapped.
  sink << 0 << '|' << -1 << '|' << 4711u << '|' << 4294967295UL << '|' << -2147483647L - 1 << '|'
       << LLONG_MIN << '|' << ULLONG_MAX << '|' << true << '|' << false << '|' << 12.5 << EndLine;
  ASSERT_EQ(pieces.items.size(), 1u);
  EXPECT_EQ(pieces.items[0],
            "0|-1|4711|4294967295|-2147483648|-9223372036854775808|18446744073709551615|TRUE|FALSE|12.5\r\n");
}

TEST(DebugNumberText, DecimalsAreRoundedToThreeAndTrimmed) {
  // Values are rounded to three decimals with trailing zeros dropped. Anything that rounds to
  // zero, negative values included, prints as a plain 0.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},        {-0.0, "0"},          {1.0, "1"},
      {-3.0, "-3"},      {12.5, "12.5"},       {0.001, "0.001"},
      {0.0004, "0"},     {-0.0004, "0"},       {2.0005, "2.001"},
      {1.25, "1.25"},    {123456789.0, "123456789"},
      {1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(DebugNumberText(c.value), c.text) << c.value;
  EXPECT_EQ(DebugNumberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(DebugNumberText(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST_F(DebugSinkTest, NullTextIsIgnored) {
  const char* nothing = nullptr;
  // A null pointer adds nothing, and the text on either side of it stays joined.
  sink << "a" << nothing << "b" << EndLine;
  ASSERT_EQ(pieces.items.size(), 1u);
  EXPECT_EQ(pieces.items[0], "ab\r\n");
}

TEST(DebugSink, UnboundSinkDropsTextAndEmptiesItsBuffer) {
  DebugSink sink;
  // Without a callback the 302 bytes go nowhere, but the buffer still empties.
  sink << std::string(300, 'z') << EndLine;
  EXPECT_EQ(sink.Pending(), 0u);
}

// The lock is held around each write and each hand-over, never nested.
struct LockLog {
  int depth = 0;
  int maxDepth = 0;
  int enters = 0;
  bool deliveredOutsideLock = false;
  // depth counts how deeply the lock is held, so a maxDepth of 1 shows the lock is never taken
  // inside itself.
  static void Enter(void* c) {
    auto* log = static_cast<LockLog*>(c);
    ++log->enters;
    if (++log->depth > log->maxDepth) log->maxDepth = log->depth;
  }
  static void Leave(void* c) { --static_cast<LockLog*>(c)->depth; }
};

TEST(DebugSink, EveryWriteAndHandOverRunsInsideTheLock) {
  DebugSink sink;
  LockLog lock;
  struct Context {
    LockLog* lock;
    int pieces = 0;
  } context{&lock};
  sink.SetLock(LockLog::Enter, LockLog::Leave, &lock);
  sink.Bind(
      [](const char*, void* c) {
        auto* ctx = static_cast<Context*>(c);
        ++ctx->pieces;
        if (ctx->lock->depth != 1) ctx->lock->deliveredOutsideLock = true;
      },
      &context);
  // Three writes make 303 bytes: 300 letters, "7" and CR LF. They leave as pieces of 128, 128 and
  // 47, and the Flush afterwards finds nothing, so at least four lock entries are expected, one
  // per write plus the Flush.
  sink << std::string(300, 'q') << 7 << EndLine;
  sink.Flush();
  EXPECT_EQ(context.pieces, 3);
  EXPECT_FALSE(lock.deliveredOutsideLock);
  EXPECT_EQ(lock.depth, 0);
  EXPECT_EQ(lock.maxDepth, 1);
  EXPECT_GE(lock.enters, 4);
}

TEST(NormalizeLineEnds, EveryLineEndBecomesCrLf) {
  // A lone CR, a lone LF and a CR LF pair each count as one line end. LF followed by CR is two
  // ends, so "a\n\rb" gets two CR LF pairs.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"\r\r\n\n", "\r\n\r\n\r\n"},
      {"end\r", "end\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLineEnds(c.in), c.out) << c.in;
}

TEST(DebugTarget, TargetsChooseViewerAndFile) {
  struct Case {
    uint8_t target;
    bool viewer, file;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}, {255, false, false}};
  // Target 0 means the viewer, 1 the file, 2 both, and any other value neither.
  for (const Case& c : cases) {
    EXPECT_EQ(DebugTargetHasViewer(c.target), c.viewer) << int(c.target);
    EXPECT_EQ(DebugTargetHasFile(c.target), c.file) << int(c.target);
  }
  EXPECT_FALSE(DebugTargetHasFile(kDebugTarget));
}

}  // namespace
}  // namespace stub
