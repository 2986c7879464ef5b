// The package file format, defined once for the stub that reads packages and
// the builder (stubpack) that writes them.
//
// A package is the stub's program image, then the header strings, then the
// file blocks, then a 74-byte trailer at the logical end of the file; bytes
// appended after that end (a code signature, say) are ignored. All integers
// are little-endian.
//
//   0x00   "MZ"                          the program image starts here
//   0x90   64 letters A-Z                random per package; nothing reads them
//   0xF8   high 32 bits of StoredLength  the logical length of the package,
//   0xFC   low 32 bits of StoredLength   0: the physical end is the logical end
//   0x100  "PE"                          the image's NT headers
//   HeaderOffset                         HeaderCount strings: 32-bit length N, N bytes
//   ...                                  file blocks: signed 32-bit length L, |L| bytes
//   StoredLength - 74                    the trailer (TrailerRecord)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stub {

// --- the program image ------------------------------------------------------------
constexpr uint32_t kPeSignatureOffset = 0x100;
constexpr uint32_t kRandomLettersOffset = 0x90;
constexpr uint32_t kRandomLettersCount = 64;
constexpr uint32_t kStoredLengthHighOffset = 0xF8;
constexpr uint32_t kStoredLengthLowOffset = 0xFC;
static_assert(kRandomLettersOffset + kRandomLettersCount <= kStoredLengthHighOffset,
              "the random letters end before the stored length");
static_assert(kStoredLengthLowOffset + 4 == kPeSignatureOffset, "the stored length ends where the NT headers start");
// Fields of a 32-bit image's optional header (it follows the 20-byte file
// header after "PE\0\0") that signing rewrites: the image checksum and the
// certificate table's entry (offset and size) in the data directory.
constexpr uint32_t kOptionalHeaderOffset = kPeSignatureOffset + 4 + 20;
constexpr uint32_t kPeChecksumOffset = kOptionalHeaderOffset + 64;
constexpr uint32_t kCertificateEntryOffset = kOptionalHeaderOffset + 96 + 4 * 8;

// Clears, in `piece` (the `length` bytes of an image from file offset `at`),
// what an agent file written from a package must not inherit: the stored
// length (the agent ends at its physical end) and, from a signed package, the
// image checksum and the certificate table entry (the table itself lies after
// the package's trailer and is not copied; the agent carries no signature).
void ClearAgentImageFields(uint8_t* piece, uint64_t at, size_t length);

// --- the trailer ------------------------------------------------------------------
constexpr uint32_t kTrailerSize = 74;
constexpr uint32_t kPackageMagic = 0x4A3B2C1D;
constexpr uint8_t kFormatMark = 1;
// Header strings: the language table, the update fields, and for internet
// fronts (and the real packages they download) the web fields.
constexpr uint8_t kHeaderCountPlain = 2;
constexpr uint8_t kHeaderCountWeb = 3;
constexpr int kTempSpaceEntries = 9;

// Field offsets inside the trailer.
namespace trailer {
constexpr size_t kFormatMark = 0;      // 1 byte: 1; nothing reads it
constexpr size_t kHeaderCount = 1;     // 1 byte: 2, or 3 with web fields; 0 reads as 2
constexpr size_t kReservedWord = 2;    // 2 bytes: 0
constexpr size_t kHeaderOffset = 4;    // 32-bit: file offset of the first header string
constexpr size_t kFileCount = 8;       // 32-bit: number of file blocks
constexpr size_t kMagic = 12;          // 32-bit: kPackageMagic
constexpr size_t kChecksum = 16;       // 32-bit: PackageChecksum, or kChecksumOff
constexpr size_t kReserved8 = 20;      // 8 bytes the builder may use
constexpr size_t kTempSpace = 28;      // nine 32-bit byte counts
constexpr size_t kReserved1 = 64;      // 1 byte the builder may use
constexpr size_t kOptionBits = 65;     // 1 byte: kOption* bits
constexpr size_t kIsWebFront = 66;     // 1 byte
constexpr size_t kConfirmDownload = 67;
constexpr size_t kCreatesAgent = 68;
constexpr size_t kIsUpdateAgent = 69;
constexpr size_t kTrailerLength = 70;  // 32-bit: 74
}  // namespace trailer
static_assert(trailer::kTempSpace + 4 * kTempSpaceEntries == trailer::kReserved1, "space table ends at 64");
static_assert(trailer::kTrailerLength + 4 == kTrailerSize, "the trailer ends with its own length");

// Bits of the trailer's option byte.
constexpr uint8_t kOptionInformTempExtraction = 0x01;  // tell the user about the temp drive anyway
constexpr uint8_t kOptionContinued = 0x02;             // a further volume follows
constexpr uint8_t kOptionCdSpanning = 0x04;            // relaunch from the temp folder first
constexpr uint8_t kOptionActivityBar = 0x08;           // show the activity bar
constexpr uint8_t kOptionTrace = 0x10;                 // an update agent writes its trace log

// --- checksum -----------------------------------------------------------------------
// A stored or computed checksum of this value switches the test off.
constexpr uint32_t kChecksumOff = 0x4D2;
// Files larger than this are not summed: their checksum is kChecksumOff.
constexpr uint64_t kChecksumSizeLimit = 52428800;
constexpr uint32_t kChecksumChunk = 4096;
// With a stored length the sum starts here, past the random letters and the
// stored length itself.
constexpr uint32_t kChecksumSkippedHead = 512;

// --- blocks -------------------------------------------------------------------------
// A block whose length word is above 0 holds a zlib stream; otherwise |L| stored bytes.
// Unpacked, a block is "|name|DOS date-time|", one byte 0, then the file's contents.
constexpr char kEngineMarker = '*';
// The size of the pieces that blocks are read and written in.
constexpr uint32_t kBlockPiece = 65536;

// --- language table ----------------------------------------------------------------
// The delimiter of the table of languages; each entry is a list of its own.
constexpr char kLanguageTableDelimiter = '\x02';

// --- tokens --------------------------------------------------------------------------
// Scrambled tokens write each hexadecimal digit as the letter 50 codes higher.
constexpr int kTokenLetterShift = 50;
constexpr int kTokenBytes = 23;  // 46 letters

// --- little-endian fields -------------------------------------------------------------
uint32_t ReadLe32(const uint8_t* at);
void WriteLe32(uint8_t* at, uint32_t value);

// The 74 trailer bytes with named access. A record read from a shorter (older)
// trailer keeps zero in the fields it did not reach.
struct TrailerRecord {
  uint8_t bytes[kTrailerSize] = {};

  uint8_t FormatMark() const { return bytes[trailer::kFormatMark]; }
  uint8_t HeaderCount() const { return bytes[trailer::kHeaderCount]; }
  uint32_t HeaderOffset() const { return ReadLe32(bytes + trailer::kHeaderOffset); }
  uint32_t FileCount() const { return ReadLe32(bytes + trailer::kFileCount); }
  uint32_t Magic() const { return ReadLe32(bytes + trailer::kMagic); }
  uint32_t Checksum() const { return ReadLe32(bytes + trailer::kChecksum); }
  // Entry 0: the exact sum of the files' sizes; entry i (1 to 8): each size
  // rounded up to a multiple of 256 * 2^i bytes. 0 for an index out of range.
  uint32_t TempSpace(int index) const;
  uint8_t OptionBits() const { return bytes[trailer::kOptionBits]; }
  bool HasOption(uint8_t bit) const { return (OptionBits() & bit) != 0; }
  bool IsWebFront() const { return bytes[trailer::kIsWebFront] != 0; }
  bool ConfirmDownload() const { return bytes[trailer::kConfirmDownload] != 0; }
  bool CreatesAgent() const { return bytes[trailer::kCreatesAgent] != 0; }
  bool IsUpdateAgent() const { return bytes[trailer::kIsUpdateAgent] != 0; }
  uint32_t TrailerLength() const { return ReadLe32(bytes + trailer::kTrailerLength); }
  bool HasMagic() const { return Magic() == kPackageMagic; }

  void SetHeaderCount(uint8_t count) { bytes[trailer::kHeaderCount] = count; }
  void SetHeaderOffset(uint32_t offset) { WriteLe32(bytes + trailer::kHeaderOffset, offset); }
  void SetFileCount(uint32_t count) { WriteLe32(bytes + trailer::kFileCount, count); }
  void SetMagic(uint32_t magic) { WriteLe32(bytes + trailer::kMagic, magic); }
  void SetChecksum(uint32_t sum) { WriteLe32(bytes + trailer::kChecksum, sum); }
  void SetTempSpace(int index, uint32_t size);
  void SetOptionBits(uint8_t bits) { bytes[trailer::kOptionBits] = bits; }
  void SetFlag(size_t offset, bool on) { bytes[offset] = on ? 1 : 0; }
  void SetTrailerLength(uint32_t length) { WriteLe32(bytes + trailer::kTrailerLength, length); }

  // The bytes as a text of 74 characters, as they go into a file.
  std::string ToBytes() const { return std::string(reinterpret_cast<const char*>(bytes), kTrailerSize); }
};
static_assert(sizeof(TrailerRecord) == kTrailerSize, "the trailer record is exactly the trailer");

// A trailer as a current builder writes it: format mark 1, the magic, the
// given header count, trailer length 74; everything else 0.
TrailerRecord NewTrailer(uint8_t headerCount);

}  // namespace stub
