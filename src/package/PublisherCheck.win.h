// Whether a downloaded package comes from the product's publisher: signed
// (Authenticode) with the key whose SHA-256 the running program carries as
// its publisher pin. Windows-only.
#pragma once

#include <string>

namespace stub {

// Empty when the file at `path` carries an Authenticode signature whose
// signer's public key (SubjectPublicKeyInfo) hashes to `pin` (64 hex digits),
// whose signature verifies, and whose signed digest equals the digest our own
// code computes over the file's bytes; else why not, for the trace.
std::string PublisherSignatureProblem(const std::string& path, const std::string& pin);

// Empty when no digest was published (`published` empty) or when the SHA-256
// of the whole file at `path` equals `published` (64 hex digits, any case);
// else why not, for the trace. Information files name it SHA256OfUpdateFile
// and SHA256OfInformFile.
std::string PublishedDigestProblem(const std::string& path, const std::string& published);

}  // namespace stub
