// The publisher pin of a certificate (the SHA-256 of its public key, as
// `openssl x509 -pubkey | openssl pkey -pubin -outform DER | sha256sum` gives
// it), in the forms a publisher hands over, and where the builder puts it.
#include <gtest/gtest.h>

#include <string>

#include "Builder.h"
#include "PublisherCert.h"
#include "util/SUB.h"

using namespace stubpack;

namespace {

const char kPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBfjCCASOgAwIBAgIUPpWTWIGFRS0TQzJkgU+C2IFsJaIwCgYIKoZIzj0EAwIw\n"
    "EzERMA8GA1UEAwwIUGluIFRlc3QwIBcNMjYxMjEzMDcyNDE4WhgPMjEyNjExMTkw\n"
    "NzI0MThaMBMxETAPBgNVBAMMCFBpbiBUZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0D\n"
    "AQcDQgAE/5y/q7p9mLTaAO7kr6aoKKm7XqyCShlMGyPPh1BRHhqZndSPXcMmMo/Y\n"
    "H+8GCVgNutbTMYt7oxbecP87hol7TKNTMFEwHQYDVR0OBBYEFCePWtmgYHG4VDVz\n"
    "hhcw5tMi7RkkMB8GA1UdIwQYMBaAFCePWtmgYHG4VDVzhhcw5tMi7RkkMA8GA1Ud\n"
    "EwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSQAwRgIhAMpa4w36bsEtOt8HmGjZNV+r\n"
    "FLFY/+33rYKkEm1IDjLHAiEAwqfSU/2quAhrT15jFOi0mulWG5oYqL0WnKw1AlMH\n"
    "+i8=\n"
    "-----END CERTIFICATE-----\n";
// The same certificate as DER, in hex.
const char kDerHex[] =
    "3082017e30820123a00302010202143e9593588185452d13433264814f82d8816c25a2300a06082a8648ce3d040302301331"
    "11300f06035504030c0850696e20546573743020170d3236313231333037323431385a180f32313236313131393037323431"
    "385a30133111300f06035504030c0850696e20546573743059301306072a8648ce3d020106082a8648ce3d03010703420004"
    "ff9cbfabba7d98b4da00eee4afa6a828a9bb5eac824a194c1b23cf8750511e1a999dd48f5dc326328fd81fef0609580dbad6"
    "d3318b7ba316de70ff3b86897b4ca3533051301d0603551d0e04160414278f5ad9a06071b8543573861730e6d322ed192430"
    "1f0603551d23041830168014278f5ad9a06071b8543573861730e6d322ed1924300f0603551d130101ff040530030101ff30"
    "0a06082a8648ce3d0403020349003046022100ca5ae30dfa6ec12d3adf079868d9355fab14b158ffedf7ad82a4126d480e32"
    "c7022100c2a7d253fdaab8086b4f5e6314e8b49ae9561b9a18a8bd169cac35025307fa2f";
const char kPin[] = "cfe7c167632b8515e24f8d0aa875854ce4794cf354bc9e41eb6f067a7c4090db";

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::string CrLf(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
  return text;
}

TEST(PublisherPin, TheFormsOfOneCertificateGiveOnePin) {
  const std::string der = FromHex(kDerHex);
  const struct {
    const char* what;
    std::string bytes;
  } forms[] = {
      {"PEM", kPem},
      {"PEM with CR LF line ends", CrLf(kPem)},
      {"PEM after a description", "subject=CN = Pin Test\nissuer=CN = Pin Test\n" + std::string(kPem)},
      {"DER", der},
      {"DER with bytes after it", der + "trailing"},
  };
  for (const auto& form : forms) {
    std::string pin;
    const Status status = PublisherPinOf(form.bytes, pin);
    ASSERT_TRUE(status.Ok()) << form.what << ": " << status.Message();
    EXPECT_EQ(pin, kPin) << form.what;
  }
}

TEST(PublisherPin, WhatIsNoCertificateIsRefused) {
  const std::string der = FromHex(kDerHex);
  std::string pem = kPem;
  const std::string cases[] = {
      "",
      der.substr(0, der.size() / 2),                                   // cut short
      der.substr(0, 200),                                              // ends inside the public key
      pem.substr(0, pem.find("-----END")),                             // no END line
      "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEIA==\n-----END PRIVATE KEY-----\n",
      std::string("\x30\x84\xff\xff\xff\xff", 6),                     // a length beyond the file
      std::string("\x30\x03\x02\x01\x01", 5),                          // a sequence that is no certificate
  };
  for (const std::string& bytes : cases) {
    std::string pin = "unchanged";
    const Status status = PublisherPinOf(bytes, pin);
    EXPECT_EQ(status.Kind(), FailureKind::kRefused) << bytes.size() << " bytes";
    EXPECT_EQ(pin, "unchanged");
  }
}

TEST(PublisherPin, IsTheLastItemOfTheUpdateAndWebFields) {
  BuildSpec spec;
  spec.agentFileName = "Prod.AutoUpdate.exe";
  spec.webUrl = "http://127.0.0.1/pkg";
  spec.webPackageSize = "10";
  const std::string before = UpdateFieldsOf(spec, 1), webBefore = WebFieldsOf(spec, 1);
  EXPECT_EQ(stub::SUB::ItemCount(before), 5);
  EXPECT_EQ(stub::SUB::ItemCount(webBefore), 5);

  spec.publisherPin = kPin;
  const std::string update = UpdateFieldsOf(spec, 1), web = WebFieldsOf(spec, 1);
  // Older readers see the same first five items.
  EXPECT_EQ(update.substr(0, before.size()), before);
  EXPECT_EQ(web.substr(0, webBefore.size()), webBefore);
  EXPECT_EQ(stub::SUB::GetItem(update, 5, ""), kPin);
  EXPECT_EQ(stub::SUB::GetItem(web, 5, ""), kPin);
}

}  // namespace
