// SHA-256 in plain code, for the tools and the native tests; the program
// itself hashes with the system's crypto provider.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stub {

class Sha256 {
 public:
  Sha256();
  void Add(const void* data, size_t size);
  // The 32-byte digest; the object is spent afterwards.
  std::string Finish();

 private:
  void Block(const uint8_t* block);
  uint32_t state_[8];
  uint8_t pending_[64];
  size_t pendingSize_ = 0;
  uint64_t totalBytes_ = 0;
};

// Bytes as lowercase hexadecimal digits, two per byte (digests are shown so).
std::string LowerHex(const std::string& bytes);

// The digest of `data` as 64 lowercase hexadecimal digits.
std::string Sha256Hex(const std::string& data);

}  // namespace stub
