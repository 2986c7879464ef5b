// Fuzzes token unscrambling with any letters, and checks that every value
// scrambled with any random choices reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/Token.h"

using namespace stub;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto value = TryUnscrambleToken(text)) {
    if (value->size() > text.size()) __builtin_trap();
  }
  UnscrambleToken(text);

  if (size < 4) return 0;
  TokenRandom random;
  random.firstByte = data[0];
  random.key = data[1];
  const size_t prefix = data[2] % 32, tail = data[3] % 32;
  const std::string rest = text.substr(4);
  random.prefix = rest.substr(0, prefix);
  random.tail = rest.substr(0, tail);
  const std::string letters = ScrambleToken(rest, random);
  const auto back = TryUnscrambleToken(letters);
  if (!back || *back != rest) __builtin_trap();
  if (TokenBytes(TokenLetters(rest)) != rest) __builtin_trap();
  return 0;
}
