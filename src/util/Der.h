// Reading DER (the encoding of certificates and signatures) element by
// element; every length is checked against what encloses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stub {

constexpr uint8_t kDerSequence = 0x30;
constexpr uint8_t kDerOctetString = 0x04;
constexpr uint8_t kDerObjectId = 0x06;

// One element: its tag, where it starts, where its contents start and its end.
struct DerElement {
  uint8_t tag = 0;
  size_t start = 0, contentStart = 0, end = 0;
  std::string Whole(const std::string& der) const { return der.substr(start, end - start); }
  std::string Content(const std::string& der) const { return der.substr(contentStart, end - contentStart); }
};

// Reads the element at `at` within [at, limit); false when it does not fit
// (definite lengths only, as DER has them).
bool ReadDerElement(const std::string& der, size_t at, size_t limit, DerElement& element);

// The SubjectPublicKeyInfo (whole element) of a DER X.509 certificate; empty
// when the bytes are no certificate.
std::string SubjectPublicKeyInfoOf(const std::string& certificate);

}  // namespace stub
