/*
 * Decodes DER headers by hand. ReadDerElement reads one tag and definite length and checks that
 * the contents fit before the given limit. SubjectPublicKeyInfoOf walks a certificate with it,
 * bounding each element by the end of the one that encloses it, so a bad length gives an empty
 * result instead of a read past the data.
 */
#include "util/Der.h"

namespace stub {

bool ReadDerElement(const std::string& der, size_t at, size_t limit, DerElement& element) {
  if (limit > der.size() || at > limit || limit - at < 2) return false;
  element.tag = uint8_t(der[at]);
  element.start = at;
  size_t length = uint8_t(der[at + 1]);
  size_t position = at + 2;
  if (length & 0x80) {
    const size_t count = length & 0x7F;
    // In the long form the low seven bits count the length bytes that follow; 0 (indefinite) and
    // more than four are refused. 82 01 2C gives count 2 and length 0x012C = 300.
    if (count == 0 || count > 4 || count > limit - position) return false;
    length = 0;
    for (size_t i = 0; i < count; ++i) length = length << 8 | uint8_t(der[position++]);
  }
  if (length > limit - position) return false;
  element.contentStart = position;
  element.end = position + length;
  return true;
}

std::string SubjectPublicKeyInfoOf(const std::string& certificate) {
  // Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL,
  //   serialNumber, signature, issuer, validity, subject, subjectPublicKeyInfo, ... } ... }
  constexpr uint8_t kExplicitVersion = 0xA0;
  DerElement whole, tbs, field;
  if (!ReadDerElement(certificate, 0, certificate.size(), whole) || whole.tag != kDerSequence) return {};
  if (!ReadDerElement(certificate, whole.contentStart, whole.end, tbs) || tbs.tag != kDerSequence) return {};
  size_t at = tbs.contentStart;
  if (!ReadDerElement(certificate, at, tbs.end, field)) return {};
  // The version field is optional, so it is stepped over only when its tag is present; otherwise
  // this first element is the serial number, read again below.
  if (field.tag == kExplicitVersion) at = field.end;
  for (int skipped = 0; skipped < 5; ++skipped) {  // serial, signature, issuer, validity, subject
    if (!ReadDerElement(certificate, at, tbs.end, field)) return {};
    at = field.end;
  }
  if (!ReadDerElement(certificate, at, tbs.end, field) || field.tag != kDerSequence) return {};
  return field.Whole(certificate);
}

}  // namespace stub
