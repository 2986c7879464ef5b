// Tokens: the secret that ties an update agent, an internet front and the
// packages they fetch to one product. A token is stored scrambled as 2*n
// lowercase letters for n bytes: each byte as two hexadecimal digits, each
// digit written as the character 50 codes higher ("0"-"9" become "b"-"k",
// "A"-"F" become "s"-"x").
//
// The n bytes are: a key byte, the prefix length, the tail length, the
// prefix (random), the value, the tail (random, ending with a check byte), and
// a closing byte whose XOR with the first byte is the key. The middle bytes
// are XORed with the key; the check byte is the 8-bit sum of all the other
// bytes as stored.
//
// Also the whole-text scrambling of inform files ("Scrambled=01", a key
// character, then each character XORed with a running key).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stub {

// The plain value of a scrambled token, or nothing when it fails its check
// (too short, wrong check byte, prefix and tail longer than the token).
std::optional<std::string> TryUnscrambleToken(const std::string& scrambled);

// The plain value of a scrambled token as text; a token that fails its check
// gives the decimal text of a random number from 0 to 99998 that differs from
// the one given by the previous failed token, so that two damaged tokens never
// compare equal.
std::string UnscrambleToken(const std::string& scrambled);

// Both tokens pass their check and hold the same value.
bool SameToken(const std::string& scrambledA, const std::string& scrambledB);

// The letters of a byte string in token form, and back (pairs of letters read
// as hexadecimal digits; a last single letter is read alone).
std::string TokenLetters(const std::string& bytes);
std::string TokenBytes(const std::string& letters);

// The random choices of a scrambled token, drawn by the builder.
struct TokenRandom {
  uint8_t firstByte = 0;  // the key is firstByte XOR the closing byte
  uint8_t key = 0;
  std::string prefix;     // any bytes
  std::string tail;       // any bytes; the check byte is added after them
};

// The scrambled letters for `value`. The token has 4 + prefix + value + tail + 1 bytes.
std::string ScrambleToken(const std::string& value, const TokenRandom& random);

// The marker of a whole scrambled text.
constexpr char kScrambledTextMarker[] = "Scrambled=01";
// Scrambles a plain text with the key character `key`: marker, key, then each
// character i (from 1) XORed with (i + key) when i is odd and (i - key) when
// it is even, both modulo 256. UnscrambleText (util/SystemInfo.h) reads it.
std::string ScrambleText(const std::string& plain, uint8_t key);

}  // namespace stub
