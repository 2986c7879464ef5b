#include "PublisherCert.h"

#include <cstdint>

#include "StdFile.h"
#include "util/Sha256.h"

namespace stubpack {

namespace {

// One DER element: its tag, where its contents start and how long they are.
struct Element {
  uint8_t tag = 0;
  size_t start = 0, contentStart = 0, end = 0;
};

// Reads the element at `at` within [at, limit); false when it does not fit.
bool ReadElement(const std::string& der, size_t at, size_t limit, Element& e) {
  if (at + 2 > limit) return false;
  e.tag = uint8_t(der[at]);
  e.start = at;
  size_t length = uint8_t(der[at + 1]);
  size_t position = at + 2;
  if (length & 0x80) {
    const size_t count = length & 0x7F;
    if (count == 0 || count > 4 || position + count > limit) return false;
    length = 0;
    for (size_t i = 0; i < count; ++i) length = length << 8 | uint8_t(der[position++]);
  }
  if (length > limit - position) return false;
  e.contentStart = position;
  e.end = position + length;
  return true;
}

constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kExplicitVersion = 0xA0;

std::string Base64Decode(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (value < 0) continue;  // line breaks, blanks, the closing "="
    bits = bits << 6 | uint32_t(value);
    if ((count += 6) >= 8) out += char(bits >> (count -= 8));
  }
  return out;
}

}  // namespace

std::string SubjectPublicKeyInfoOf(const std::string& der) {
  // Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL,
  //   serialNumber, signature, issuer, validity, subject, subjectPublicKeyInfo, ... } ... }
  Element certificate, tbs, field;
  if (!ReadElement(der, 0, der.size(), certificate) || certificate.tag != kSequence) return "";
  if (!ReadElement(der, certificate.contentStart, certificate.end, tbs) || tbs.tag != kSequence) return "";
  size_t at = tbs.contentStart;
  if (!ReadElement(der, at, tbs.end, field)) return "";
  if (field.tag == kExplicitVersion) at = field.end;
  for (int skipped = 0; skipped < 5; ++skipped) {  // serial, signature, issuer, validity, subject
    if (!ReadElement(der, at, tbs.end, field)) return "";
    at = field.end;
  }
  if (!ReadElement(der, at, tbs.end, field) || field.tag != kSequence) return "";
  return der.substr(field.start, field.end - field.start);
}

Status PublisherPinOf(const std::string& certificate, std::string& pin) {
  static const std::string kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  std::string der = certificate;
  const size_t begin = certificate.find(kBegin);
  if (begin != std::string::npos) {
    const size_t bodyStart = begin + kBegin.size(), end = certificate.find(kEnd, bodyStart);
    if (end == std::string::npos) return Status::Refused("the PEM certificate has no END line");
    der = Base64Decode(certificate.substr(bodyStart, end - bodyStart));
  }
  const std::string keyInfo = SubjectPublicKeyInfoOf(der);
  if (keyInfo.empty()) return Status::Refused("not an X.509 certificate (PEM or DER)");
  pin = stub::Sha256Hex(keyInfo);
  return Status();
}

Status PublisherPinOfFile(const std::string& path, std::string& pin) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Status::Io("cannot read " + path + ": " + LastSystemError());
  Status status = PublisherPinOf(bytes, pin);
  if (!status.Ok()) return Status::Refused(path + ": " + status.Message());
  return status;
}

}  // namespace stubpack
