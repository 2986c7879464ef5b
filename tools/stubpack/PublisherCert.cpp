/*
 * Turns a code-signing certificate into its publisher pin. The certificate may be PEM text or raw
 * DER bytes. PublisherPinOf takes the Base64 body between the first BEGIN and END lines when a
 * BEGIN line is present, and otherwise treats the input as DER. It then takes the
 * SubjectPublicKeyInfo from the DER and hashes it. PublisherPinOfFile reads the file and puts the
 * path in front of any refusal.
 */
#include "PublisherCert.h"

#include <cstdint>

#include "StdFile.h"
#include "util/Der.h"
#include "util/Sha256.h"

namespace stubpack {

namespace {

// Collects 6 bits per Base64 character and emits a byte whenever 8 or more are pending. Only the
// low 8 bits of `bits` are ever emitted, so bits shifted out of the top do no harm. Four
// characters give 24 bits, which is three bytes; "TWE=" gives two bytes, and the 2 leftover bits
// are dropped.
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

Status PublisherPinOf(const std::string& certificate, std::string& pin) {
  static const std::string kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  std::string der = certificate;
  // Without a BEGIN line the whole input is taken as DER; with several certificates only the first
  // is used.
  const size_t begin = certificate.find(kBegin);
  if (begin != std::string::npos) {
    const size_t bodyStart = begin + kBegin.size(), end = certificate.find(kEnd, bodyStart);
    if (end == std::string::npos) return Status::Refused("the PEM certificate has no END line");
    der = Base64Decode(certificate.substr(bodyStart, end - bodyStart));
  }
  const std::string keyInfo = stub::SubjectPublicKeyInfoOf(der);
  // An empty key info stands for any input the DER reader could not take, including a PEM body
  // that decoded to garbage.
  if (keyInfo.empty()) return Status::Refused("not an X.509 certificate (PEM or DER)");
  pin = stub::Sha256Hex(keyInfo);
  return Status();
}

Status PublisherPinOfFile(const std::string& path, std::string& pin) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Status::Io("cannot read " + path + ": " + LastSystemError());
  Status status = PublisherPinOf(bytes, pin);
  // Keeps the refusal kind but names the file, so a batch of certificates shows which one failed.
  if (!status.Ok()) return Status::Refused(path + ": " + status.Message());
  return status;
}

}  // namespace stubpack
