// The parts of an Authenticode signature that are checked by our own code:
// which bytes of a signed program image its digest covers, where the
// signature lies, and the digest the signer signed. The signature itself
// (PKCS#7) is checked by the system's crypto functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/ByteSource.h"

namespace stub {

struct ByteRange {
  uint64_t offset = 0, size = 0;
};

// Where a signed image's signature lies and which bytes its digest covers:
// the whole file but for the image checksum, the certificate table's entry in
// the data directory and the table itself (which must end the file, so that
// nothing unsigned can follow it). Data after the last section (a package's
// payload and trailer) is covered.
struct SignedImageLayout {
  std::string error;  // why the file carries no checkable signature; empty when it does
  std::vector<ByteRange> digested;
  ByteRange table;    // the certificate table
  ByteRange signature;  // the PKCS#7 SignedData of the table's first entry
};
SignedImageLayout ReadSignedImageLayout(ByteSource& source);

// Feeds the bytes of `ranges` in order to `add` (with `context`); false when
// the source ends early.
using AddBytes = void (*)(void* context, const uint8_t* bytes, size_t size);
bool FeedRanges(ByteSource& source, const std::vector<ByteRange>& ranges, AddBytes add, void* context);

// The DER of the SHA-256 algorithm identifier's object id.
extern const char kSha256ObjectId[];
constexpr size_t kSha256ObjectIdSize = 11;

// The digest algorithm's object id (whole DER element) and the digest that an
// Authenticode SpcIndirectDataContent (the signed content) holds; false when
// the content is not of that form.
bool ReadIndirectDataDigest(const std::string& content, std::string& algorithm, std::string& digest);

}  // namespace stub
