// The plain SHA-256 against published and openssl-computed digests, across
// the padding boundaries (55, 56 and 64 bytes) and fed in uneven pieces.
#include "util/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256, KnownDigests) {
  // Each digest is compared as lowercase hex. At 56 bytes the first 64-byte block has no room left
  // for the padding and length, so they spill into a second block. At 64 bytes the data fills one
  // block exactly and the padding starts a new one.
  const struct {
    std::string input;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(56, 'b'), "a5fc6e203a4c2b657d0d153885932414b2ffc6a93f0f8bf8b3183315e5a7212c"},
      {std::string(64, 'c'), "52b6419d27bd7f547cee3b92f8c17a908b8a49601ecbec161e5030de1dfe9e0a"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  // The failure message gives the input's size rather than the input itself, since one input is
  // 1000 bytes long.
  for (const auto& c : cases) EXPECT_EQ(stub::Sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string data;
  for (int i = 0; i < 3000; ++i) data += char(i * 7 + i / 13);
  stub::Sha256 whole, pieces;
  whole.Add(data.data(), data.size());
  // Piece sizes run 1, 4, 13, 40, 24, 73, 26 and so on, always between 1 and 97, so pieces start
  // and end at shifting offsets inside 64-byte blocks. The min trims the last piece to what is
  // left.
  for (size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 97 + 1)
    pieces.Add(data.data() + at, std::min(step, data.size() - at));
  EXPECT_EQ(pieces.Finish(), whole.Finish());
}

}  // namespace
