// The publisher pin: the SHA-256 of a code-signing certificate's public key
// (its SubjectPublicKeyInfo, as DER bytes), as 64 lowercase hex digits.
#pragma once

#include <string>

#include "Failure.h"

namespace stubpack {

// The pin of a certificate given as DER or PEM bytes.
Status PublisherPinOf(const std::string& certificate, std::string& pin);

// The pin of the certificate file at `path`.
Status PublisherPinOfFile(const std::string& path, std::string& pin);

}  // namespace stubpack
