// The Authenticode digest ranges and signed digest, against small program
// images signed by osslsigncode (keys made with openssl): our digest over
// our ranges equals the signed digest exactly when osslsigncode's own verify
// accepts the file.
#include "package/Authenticode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "package/PackageFormat.h"
#include "util/Der.h"
#include "util/Sha256.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary stream, which is flushed and closed at the end of the statement.
void Spill(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void Put32(std::string& b, size_t at, uint32_t v) { stub::WriteLe32(reinterpret_cast<uint8_t*>(&b[at]), v); }
// Writes little-endian, low byte first, the same order WriteLe32 uses.
void Put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v), b[at + 1] = char(v >> 8); }

// A minimal 32-bit image (headers, one section of code) with a payload after
// its last section, as a package has.
std::string SmallImage() {
  // The headers fill the first 0x200 bytes and the one section fills the next 0x200. e_lfanew at
  // 0x3C points at the PE signature at 0x80, and the COFF header after it declares an i386
  // machine, one section and a 0xE0-byte optional header.
  std::string b(0x400, '\0');
  b[0] = 'M', b[1] = 'Z';
  Put32(b, 0x3C, 0x80);
  b.replace(0x80, 4, std::string("PE\0\0", 4));
  Put16(b, 0x84, 0x14C), Put16(b, 0x86, 1), Put16(b, 0x94, 0xE0), Put16(b, 0x96, 0x0102);
  // This is the PE32 optional header: entry point 0x1000, image base 0x400000, section alignment
  // 0x1000, file alignment 0x200, image size 0x2000, header size 0x200 and 16 data directories.
  // The checksum at o + 64 and the security directory at o + 128 are left zero for the signer to
  // fill.
  const size_t o = 0x98;
  Put16(b, o, 0x10B), Put32(b, o + 16, 0x1000), Put32(b, o + 28, 0x400000);
  Put32(b, o + 32, 0x1000), Put32(b, o + 36, 0x200), Put16(b, o + 40, 4);
  Put32(b, o + 56, 0x2000), Put32(b, o + 60, 0x200), Put16(b, o + 68, 2), Put32(b, o + 92, 16);
  // The section header describes .text: 0x200 bytes at virtual address 0x1000, read from file
  // offset 0x200, and marked as code that can be executed and read. Its first 16 bytes are 0xC3
  // return instructions.
  const size_t s = o + 0xE0;
  b.replace(s, 5, ".text");
  Put32(b, s + 8, 0x200), Put32(b, s + 12, 0x1000), Put32(b, s + 16, 0x200), Put32(b, s + 20, 0x200);
  Put32(b, s + 36, 0x60000020);
  for (size_t i = 0x200; i < 0x210; ++i) b[i] = char(0xC3);
  // The 300 bytes after the section make the image 0x52C bytes long. This is data outside every
  // section that only the last digested range covers.
  for (int i = 0; i < 300; ++i) b += char('A' + i % 26);  // the payload and trailer
  return b;
}

class Signed : public ::testing::Test {
 protected:
  // Runs once for the whole suite. It makes a fresh temporary folder, a self-signed code-signing
  // certificate and one signed copy of SmallImage, which every test then reads through signed_.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/authenticode_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(Run("openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 3650 "
                  "-subj /CN=Test -addext extendedKeyUsage=codeSigning"), 0);
    Spill(dir_ / "image.exe", SmallImage());
    ASSERT_EQ(Run("osslsigncode sign -certs cert.pem -key key.pem -in image.exe -out signed.exe"), 0);
    signed_ = Slurp(dir_ / "signed.exe");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Runs inside the temporary folder so the relative file names resolve, discards the tool's
  // output, and returns the status of std::system, where zero means success.
  static int Run(const std::string& command) {
    return std::system(("cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1").c_str());
  }
  // Passes our own certificate as the CA file, so the self-signed signature can be accepted.
  static bool OsslsigncodeAccepts(const std::string& bytes) {
    Spill(dir_ / "candidate.exe", bytes);
    return Run("osslsigncode verify -CAfile cert.pem -in candidate.exe") == 0;
  }

  // The SpcIndirectDataContent inside the PKCS#7 ContentInfo: SEQUENCE { type,
  // [0] SignedData SEQUENCE { version, digestAlgorithms, SEQUENCE { type, [0] content } ... } }.
  static std::string SignedContent(const std::string& pkcs7) {
    // Walks down the ten elements one level at a time, reading each one inside its parent's
    // content. A failed read is recorded by EXPECT_TRUE, but the walk goes on.
    stub::DerElement info, type, wrapped, signedData, version, algorithms, encapsulated, innerType, inner, content;
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, 0, pkcs7.size(), info));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, info.contentStart, info.end, type));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, type.end, info.end, wrapped));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, wrapped.contentStart, wrapped.end, signedData));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, signedData.contentStart, signedData.end, version));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, version.end, signedData.end, algorithms));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, algorithms.end, signedData.end, encapsulated));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, encapsulated.contentStart, encapsulated.end, innerType));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, innerType.end, encapsulated.end, inner));
    EXPECT_TRUE(stub::ReadDerElement(pkcs7, inner.contentStart, inner.end, content));
    return content.Whole(pkcs7);
  }

  // Whether our digest over our ranges equals the signed one; `why` is the
  // layout's refusal.
  static bool DigestMatches(const std::string& bytes, std::string& why) {
    // Hashes exactly the ranges the layout lists, feeding each one through the AddBytes callback
    // into the Sha256 passed as context, and compares the result with the digest the signer
    // stored. The stored algorithm must be SHA-256.
    stub::MemorySource source(bytes);
    const stub::SignedImageLayout layout = stub::ReadSignedImageLayout(source);
    why = layout.error;
    if (!why.empty()) return false;
    std::string algorithm, digest;
    const std::string pkcs7 = bytes.substr(size_t(layout.signature.offset), size_t(layout.signature.size));
    EXPECT_TRUE(stub::ReadIndirectDataDigest(SignedContent(pkcs7), algorithm, digest));
    EXPECT_EQ(algorithm, std::string(stub::kSha256ObjectId, stub::kSha256ObjectIdSize));
    stub::Sha256 hash;
    // A lambda without captures converts to the plain function pointer that AddBytes expects; the
    // hasher is reached through the context pointer.
    const stub::AddBytes add = [](void* context, const uint8_t* p, size_t n) { static_cast<stub::Sha256*>(context)->Add(p, n); };
    EXPECT_TRUE(stub::FeedRanges(source, layout.digested, add, &hash));
    return hash.Finish() == digest;
  }

  static fs::path dir_;
  static std::string signed_;
};

fs::path Signed::dir_;
std::string Signed::signed_;

TEST_F(Signed, RangesSkipTheChecksumTheTableEntryAndTheTable) {
  stub::MemorySource source(signed_);
  const stub::SignedImageLayout layout = stub::ReadSignedImageLayout(source);
  ASSERT_EQ(layout.error, "");
  // The checksum sits at 0x98 + 64 = 0xD8 and the security directory entry at 0x98 + 128 = 0x118.
  // The ranges are therefore [0, 0xD8), [0xDC, 0x118) and [0x120, table start), leaving out the
  // 4-byte checksum and the 8-byte entry.
  const uint64_t checksum = 0x98 + 64, entry = 0x98 + 96 + 32;
  ASSERT_EQ(layout.digested.size(), 3u);
  EXPECT_EQ(layout.digested[0].offset, 0u);
  EXPECT_EQ(layout.digested[0].size, checksum);
  EXPECT_EQ(layout.digested[1].offset, checksum + 4);
  EXPECT_EQ(layout.digested[2].offset, entry + 8);
  // Everything up to the table, the payload after the last section included.
  EXPECT_EQ(layout.digested[2].offset + layout.digested[2].size, layout.table.offset);
  // The signer places its table at or after the end of the unsigned image, and the table runs to
  // the end of the file.
  EXPECT_GE(layout.table.offset, SmallImage().size());
  EXPECT_EQ(layout.table.offset + layout.table.size, signed_.size());
}

TEST_F(Signed, OurDigestAgreesWithOsslsigncode) {
  const size_t checksum = 0x98 + 64;
  const struct {
    const char* what;
    size_t at;  // the byte flipped
    bool accepted;
  } cases[] = {
      {"as signed", std::string::npos, true},
      {"the image checksum", checksum, true},
      {"a byte of the DOS header", 0x20, false},
      {"a byte of the optional header", 0x98 + 16, false},
      {"a byte of the section", 0x205, false},
      {"a byte of the payload after the last section", 0x500, false},
      {"the last byte before the table", SmallImage().size() - 1, false},
  };
  // Each case flips the lowest bit of one byte in a fresh copy, and our digest and osslsigncode
  // must reach the same verdict. Only the checksum flip keeps the signature valid, because the
  // checksum lies outside every range.
  for (const auto& c : cases) {
    std::string bytes = signed_;
    if (c.at != std::string::npos) bytes[c.at] = char(bytes[c.at] ^ 0x01);
    std::string why;
    EXPECT_EQ(DigestMatches(bytes, why), c.accepted) << c.what << " " << why;
    EXPECT_EQ(OsslsigncodeAccepts(bytes), c.accepted) << c.what;
  }
}

TEST_F(Signed, TablesThatCannotBeCheckedAreRefusedWithAReason) {
  const size_t entry = 0x98 + 96 + 32;
  stub::MemorySource probe(signed_);
  // The table's offset in the signed file, which the broken variants below are built from.
  const uint32_t offset = uint32_t(stub::ReadSignedImageLayout(probe).table.offset);
  // Every variant must be refused with its exact reason. "Past the end" moves the table 16 bytes
  // later with its size unchanged, "over the headers" points it at 0x40, "a huge table" sets the
  // size to 0xFFFFFFF0, and "another entry type" writes 1 into the certificate type field, 6 bytes
  // into the table.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"unsigned", SmallImage(), "the file is not signed"},
      {"bytes after the table", signed_ + "appended", "bytes follow the signature table"},
      {"a table past the end", [&] { std::string b = signed_; Put32(b, entry, offset + 16); return b; }(),
       "the signature table points outside the file"},
      {"a table over the headers", [&] { std::string b = signed_; Put32(b, entry, 0x40); return b; }(),
       "the signature table points outside the file"},
      {"a huge table", [&] { std::string b = signed_; Put32(b, entry + 4, 0xFFFFFFF0u); return b; }(),
       "the signature table points outside the file"},
      {"another entry type", [&] { std::string b = signed_; Put16(b, offset + 6, 1); return b; }(),
       "the signature table holds no Authenticode signature"},
      {"no program image", std::string(600, 'x'), "the file is no program image"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(DigestMatches(c.bytes, why)) << c.what;
    EXPECT_EQ(why, c.reason) << c.what;
  }
}

// These contents must be refused: empty input, an empty SEQUENCE, a SEQUENCE that claims 5 content
// bytes when only 4 follow, and an OCTET STRING where a SEQUENCE must start.
TEST(IndirectData, MalformedContentIsRefused) {
  std::string algorithm, digest;
  for (const std::string& content : {std::string(), std::string("\x30\x00", 2), std::string("\x30\x05\x30\x00\x30\x01", 6),
                                    std::string("\x04\x02\x30\x00", 4)})
    EXPECT_FALSE(stub::ReadIndirectDataDigest(content, algorithm, digest)) << content.size();
}

}  // namespace
