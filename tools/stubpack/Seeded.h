// The builder's random choices (the 64 letters, the tokens' random bytes),
// drawn from a seed so that the same inputs and seed give the same bytes.
#pragma once

#include <cstdint>

namespace stubpack {

class Seeded {
 public:
  explicit Seeded(uint64_t seed) : state_(seed) {}
  // splitmix64: small, fast and well mixed, which is all this needs.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint8_t Byte() { return uint8_t(Next() >> 56); }
  // A number from 0 to n - 1 (n above 0).
  uint32_t Below(uint32_t n) { return uint32_t((Next() >> 32) % n); }

 private:
  uint64_t state_;
};

}  // namespace stubpack
