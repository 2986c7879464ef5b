// The package reader over hand-made bytes: the shapes a builder of today never
// writes (older trailers, odd header counts, damaged lengths) included.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "package/PackageReader.h"
#include "package/TGFileInfo.h"
#include "package/Token.h"
#include "util/SystemInfo.h"
#include "util/Text.h"

using namespace stub;

namespace {

std::string Le32(uint32_t value) {
  uint8_t b[4];
  WriteLe32(b, value);
  return std::string(reinterpret_cast<char*>(b), 4);
}

// A program image: "MZ" at 0, "PE" at 0x100, `size` bytes.
std::string PeImage(size_t size = 0x400) {
  std::string image(size, '\0');
  image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E';
  return image;
}

void SetStoredLength(std::string& file, uint64_t length) {
  file.replace(kStoredLengthHighOffset, 4, Le32(uint32_t(length >> 32)));
  file.replace(kStoredLengthLowOffset, 4, Le32(uint32_t(length)));
}

std::string Record(const std::string& body) { return Le32(uint32_t(body.size())) + body; }

std::string Compress(const std::string& data) {
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 6);
  out.resize(size);
  return out;
}

std::string CompressedBlock(const std::string& unpacked) { return Record(Compress(unpacked)); }
std::string StoredBlock(const std::string& unpacked) {
  return Le32(uint32_t(-int32_t(unpacked.size()))) + unpacked;
}

// image + header strings + blocks + trailer, with the header offset set.
std::string Package(const std::string& image, const std::vector<std::string>& headers, const std::string& blocks,
                    TrailerRecord trailer) {
  std::string file = image;
  trailer.SetHeaderOffset(uint32_t(image.size()));
  for (const auto& h : headers) file += Record(h);
  file += blocks;
  file += trailer.ToBytes();
  return file;
}

// A source that claims a size without holding the bytes: zeros throughout.
class ZeroSource : public ByteSource {
 public:
  explicit ZeroSource(uint64_t size) : size_(size) {}
  uint64_t Size() override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
    if (offset >= size_) return 0;
    const size_t n = size_t(std::min<uint64_t>(count, size_ - offset));
    std::memset(buffer, 0, n);
    return n;
  }

 private:
  uint64_t size_;
};

}  // namespace

TEST(PackageTrailer, FoundWhereTheLengthWordSays) {
  TrailerRecord full = NewTrailer(2);
  full.SetFileCount(7);
  full.SetOptionBits(kOptionActivityBar | kOptionContinued);
  full.bytes[trailer::kIsUpdateAgent] = 1;
  const std::string plain = Package(PeImage(), {"\x02", "|a|b|c|d|1|"}, "", full);

  struct Case {
    const char* what;
    std::string file;
    uint32_t fileCount, trailerLength;
  } cases[] = {
      // StoredLength 0 in a PE image: the last 74 bytes.
      {"stored length 0", plain, 7, 74},
      // A signature appended after the stored length is not the trailer.
      {"signature appended", [&] {
         std::string f = plain;
         SetStoredLength(f, f.size());
         return f + std::string(300, '\x5A') + Le32(74);
       }(), 7, 74},
      // Not a PE image: the stored-length bytes mean nothing.
      {"no PE image", [&] {
         std::string f = plain;
         f[0] = 'X';
         SetStoredLength(f, 10);
         return f;
       }(), 7, 74},
  };
  for (const auto& c : cases) {
    MemorySource source(c.file);
    const PackageLayout layout = ReadLayout(source);
    EXPECT_TRUE(layout.trailer.HasMagic()) << c.what;
    EXPECT_EQ(layout.trailer.FileCount(), c.fileCount) << c.what;
    EXPECT_EQ(layout.trailer.TrailerLength(), c.trailerLength) << c.what;
    EXPECT_TRUE(layout.trailer.IsUpdateAgent()) << c.what;
    EXPECT_EQ(layout.trailer.OptionBits(), kOptionActivityBar | kOptionContinued) << c.what;
  }
}

TEST(PackageTrailer, OlderShorterTrailerLeavesLaterFieldsZero) {
  // A 60-byte trailer: fields up to offset 55 and then its length word.
  TrailerRecord old = NewTrailer(2);
  for (int i = 0; i < kTempSpaceEntries; ++i) old.SetTempSpace(i, 1000 + i);
  std::string bytes = old.ToBytes().substr(0, 56) + Le32(60);
  const std::string file = PeImage() + bytes;
  MemorySource source(file);
  const TrailerRecord t = ReadTrailer(source);
  EXPECT_EQ(t.TrailerLength(), 60u);
  EXPECT_EQ(t.Magic(), kPackageMagic);
  EXPECT_EQ(t.TempSpace(6), 1006u);  // bytes 52..55 still belong to the old trailer
  EXPECT_EQ(t.TempSpace(7), 0u);     // 56..59 were its length word, not read into the record
  for (size_t at = 56; at < 70; ++at) EXPECT_EQ(t.bytes[at], 0) << "byte " << at;
}

TEST(PackageTrailer, LongerTrailerContributesItsFirst70Bytes) {
  TrailerRecord newer = NewTrailer(3);
  newer.SetFileCount(5);
  const std::string file = PeImage() + newer.ToBytes().substr(0, 70) + std::string(26, '\x77') + Le32(100);
  MemorySource source(file);
  const PackageLayout layout = ReadLayout(source);
  EXPECT_EQ(layout.trailer.FileCount(), 5u);
  EXPECT_EQ(layout.trailer.HeaderCount(), 3);
  EXPECT_EQ(layout.trailer.TrailerLength(), 74u);
  EXPECT_EQ(layout.trailerStart, file.size() - 100);
}

TEST(PackageTrailer, BadLengthWordsLeaveTheRecordZero) {
  TrailerRecord t = NewTrailer(2);
  const std::string body = PeImage() + t.ToBytes().substr(0, 70);
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"length 3", body + Le32(3)},
      {"length 0", body + Le32(0)},
      {"negative length", body + Le32(uint32_t(-74))},
      {"length beyond the file", body + Le32(0x7FFFFFF0)},
      {"file of two bytes", std::string("\x4A\x00", 2)},
      {"empty file", ""},
      // A stored length beyond the file: the length word is not there.
      {"stored length beyond the file", [&] {
         std::string f = body + Le32(74);
         SetStoredLength(f, f.size() + 1000);
         return f;
       }()},
  };
  for (const auto& c : cases) {
    MemorySource source(c.file);
    const TrailerRecord r = ReadTrailer(source);
    EXPECT_FALSE(r.HasMagic()) << c.what;
    EXPECT_EQ(r.FileCount(), 0u) << c.what;
    EXPECT_EQ(r.HeaderOffset(), 0u) << c.what;
    EXPECT_EQ(r.HeaderCount(), 2) << c.what << ": a header count of 0 reads as 2";
  }
}

TEST(PackageHeader, HeaderCountDecidesWhichStringsAreRead) {
  const std::vector<std::string> three = {"\x02|ENGLISH|s0=Title|\x02", "|u|i.info|A.exe|tok|1|", "|w|p.exe|1|t|99|"};
  struct Case {
    uint8_t headerCount;
    bool webRead;
  } cases[] = {{0, false}, {2, false}, {3, true}, {9, true}};
  for (const auto& c : cases) {
    TrailerRecord t = NewTrailer(c.headerCount);
    const std::string file = Package(PeImage(), three, "", t);
    MemorySource source(file);
    TGFileInfo info(source);
    EXPECT_EQ(info.HeaderCount(), c.headerCount == 0 ? 2 : c.headerCount);
    EXPECT_EQ(info.LanguageTable(), three[0]);
    EXPECT_EQ(info.UpdateFields(), three[1]);
    EXPECT_EQ(info.WebFields(), c.webRead ? three[2] : "") << int(c.headerCount);
    EXPECT_EQ(info.AgentFileName(), "A.exe");
    EXPECT_TRUE(info.SilentSetup());
    EXPECT_EQ(info.WebPackageName(), c.webRead ? "p.exe" : "");
  }
}

TEST(PackageHeader, ForeignMagicOrDamagedLengthsLeaveStringsEmpty) {
  TrailerRecord foreign = NewTrailer(2);
  foreign.SetMagic(0x12345678);
  const std::string a = Package(PeImage(), {"\x02", "|u|i|a.exe|t|0|"}, "", foreign);
  MemorySource sa(a);
  TGFileInfo fa(sa);
  EXPECT_EQ(fa.UpdateFields(), "");
  EXPECT_EQ(fa.Trailer().Magic(), 0x12345678u) << "the trailer is still taken as read";

  // The second string claims more bytes than lie before the trailer: it and
  // anything after it stay empty, and nothing of that size is allocated.
  TrailerRecord t = NewTrailer(3);
  std::string b = PeImage() + Record("\x02") + Le32(0x7FFFFFFF) + "|short|";
  t.SetHeaderOffset(uint32_t(PeImage().size()));
  b += t.ToBytes();
  MemorySource sb(b);
  TGFileInfo fb(sb);
  EXPECT_EQ(fb.LanguageTable(), "\x02");
  EXPECT_EQ(fb.UpdateFields(), "");
  EXPECT_EQ(fb.WebFields(), "");

  // A header offset past the trailer.
  TrailerRecord far = NewTrailer(2);
  std::string c = PeImage() + Record("\x02") + Record("|x|");
  far.SetHeaderOffset(0xFFFFFF00);
  c += far.ToBytes();
  MemorySource sc(c);
  TGFileInfo fc(sc);
  EXPECT_EQ(fc.LanguageTable(), "");
}

TEST(PackageHeader, UpdateFieldNames) {
  struct Case {
    std::string item1, infoFile, original;
  } cases[] = {
      {"Prod.info", "Prod.info", "Prod.original"},
      {"http://host/dir/Prod.v2.info", "Prod.v2.info", "Prod.original"},
      {"C:\\x\\Prod.info", "Prod.info", "Prod.original"},
      {".info", ".info", ".original"},
      {"", "", ".original"},
  };
  for (const auto& c : cases) {
    const std::string file = Package(PeImage(), {"\x02", "|u|" + c.item1 + "|a.exe|t|0|"}, "", NewTrailer(2));
    MemorySource source(file);
    TGFileInfo info(source);
    EXPECT_EQ(info.InfoFileName(), c.infoFile) << c.item1;
    EXPECT_EQ(info.OriginalFileName(), c.original) << c.item1;
    EXPECT_FALSE(info.SilentSetup());
  }
}

TEST(PackageChecksum, WordsAndChunksByHand) {
  // 100 bytes, no PE image, trailer length 74: 26 bytes counted; words at 0,
  // 4, 8, 12 and 16 are followed by more than 4 counted bytes, the word at 20
  // is not. No chunk is complete, so no 0x4D2 is added.
  std::string small;
  for (uint32_t k = 1; k <= 25; ++k) small += Le32(k);
  MemorySource s1(small);
  EXPECT_EQ(PackageChecksum(s1, 74), 1u + 2 + 3 + 4 + 5);

  // 4296 bytes of words 1: the first chunk's 1024 words all count and leave
  // 126 bytes, so 0x4D2 is added once; of the second chunk the first 30 words
  // count (126 - 4*30 = 6 > 4).
  std::string two;
  for (int k = 0; k < 4296 / 4; ++k) two += Le32(1);
  MemorySource s2(two);
  EXPECT_EQ(PackageChecksum(s2, 74), 1024u + 0x4D2 + 30);

  // A last partial word is ignored.
  const std::string partial = small + "\x01\x01";
  MemorySource s3(partial);
  EXPECT_EQ(PackageChecksum(s3, 76), 1u + 2 + 3 + 4 + 5);
}

TEST(PackageChecksum, StoredLengthSkipsTheHeadAndTheSignature) {
  std::string file = PeImage(0x600);
  for (size_t at = 512; at < file.size(); at += 4) file.replace(at, 4, Le32(3));
  file += NewTrailer(2).ToBytes();
  MemorySource plain(file);
  const uint32_t without = PackageChecksum(plain, 74);

  // With a stored length the sum starts at 512: letters and the length itself
  // do not count, and neither do bytes appended later.
  std::string signedFile = file;
  SetStoredLength(signedFile, file.size());
  for (size_t i = 0; i < 64; ++i) signedFile[kRandomLettersOffset + i] = char('A' + i % 26);
  const std::string appended = signedFile + std::string(5000, '\x33');
  MemorySource a(signedFile), b(appended);
  const uint32_t sumA = PackageChecksum(a, 74);
  EXPECT_EQ(sumA, PackageChecksum(b, 74));
  // 1024 counted bytes of words 3 from 512 on: the words that start at least
  // 8 bytes before the trailer count, 254 of the 256.
  EXPECT_EQ(sumA, 254u * 3);
  EXPECT_NE(without, sumA);
}

TEST(PackageChecksum, FileShorterThanItsStoredLength) {
  // 512 + 8192 bytes but a stored length of 20000: two full chunks of words 1
  // with 0x4D2 after each, then the empty chunk at the file's end, after which
  // bytes still remain, so 0x4D2 once more.
  std::string file = PeImage(512);
  for (int k = 0; k < 8192 / 4; ++k) file += Le32(1);
  SetStoredLength(file, 20000);
  MemorySource source(file);
  EXPECT_EQ(PackageChecksum(source, 74), 2048u + 3 * 0x4D2);
  // Cut in the middle of the second chunk, the short chunk ends the sum.
  const std::string cut = file.substr(0, 512 + 4096 + 100);
  MemorySource shorter(cut);
  EXPECT_EQ(PackageChecksum(shorter, 74), 1024u + 25 + 2 * 0x4D2);
}

TEST(PackageChecksum, LargeFilesAreNotSummed) {
  ZeroSource over(kChecksumSizeLimit + 1);
  EXPECT_EQ(PackageChecksum(over, 74), kChecksumOff);
  // At the limit the file is still summed: zeros, plus 0x4D2 per chunk after
  // which more than 4 counted bytes remain (12799 of the 12800).
  ZeroSource at(kChecksumSizeLimit);
  EXPECT_EQ(PackageChecksum(at, 74), uint32_t(0x4D2u * 12799u));

  struct Case {
    uint32_t computed, stored;
    bool passes;
  } cases[] = {{5, 5, true}, {5, 6, false}, {kChecksumOff, 6, true}, {5, kChecksumOff, true}, {0, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(ChecksumPasses(c.computed, c.stored), c.passes) << c.computed << " " << c.stored;
}

TEST(PackageBlocks, WalkerStopsAtDamage) {
  const std::string image = PeImage();
  const std::string headers = Record("\x02") + Record("|u|i|a|t|0|");
  struct Case {
    const char* what;
    std::string blocks;
    int records;    // records read before the walk stops
    bool damaged;
  } cases[] = {
      {"two good blocks", CompressedBlock("|a|0|" + std::string(1, '\0') + "x") + StoredBlock("|b|0|" + std::string(1, '\0')), 4, false},
      {"block longer than the file", Le32(1000000) + "abc", 2, true},
      {"stored block longer than the file", Le32(uint32_t(-1000000)) + "abc", 2, true},
      {"most negative length", Le32(0x80000000u) + "abc", 2, true},
      {"block reaching into the trailer", Le32(80) + std::string(10, 'z'), 2, true},
      {"empty stored block", Le32(0), 3, false},
  };
  for (const auto& c : cases) {
    TrailerRecord t = NewTrailer(2);
    t.SetHeaderOffset(uint32_t(image.size()));
    const std::string file = image + headers + c.blocks + t.ToBytes();
    MemorySource source(file);
    const PackageLayout layout = ReadLayout(source);
    BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
    BlockRef ref;
    int records = 0;
    while (walker.Next(ref)) {
      ++records;
      EXPECT_LE(ref.dataOffset + ref.size, layout.trailerStart) << c.what;
    }
    EXPECT_EQ(records, c.records) << c.what;
    EXPECT_EQ(walker.Damaged(), c.damaged) << c.what;
    if (c.damaged) EXPECT_NE(walker.Error().find("record 3"), std::string::npos) << walker.Error();
  }
}

TEST(PackageBlocks, RecordsStartingBeyondTheTrailerAreDamage) {
  TrailerRecord t = NewTrailer(2);
  const std::string image = PeImage();
  t.SetHeaderOffset(uint32_t(image.size() + 500));
  const std::string file = image + Record("\x02") + Record("|u|") + t.ToBytes();
  MemorySource source(file);
  const PackageLayout layout = ReadLayout(source);
  BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
  BlockRef ref;
  EXPECT_FALSE(walker.Next(ref));
  EXPECT_TRUE(walker.Damaged());
  EXPECT_NE(walker.Error().find("beyond the trailer"), std::string::npos) << walker.Error();
  // Starting right at the trailer is a volume without records, not damage.
  BlockWalker empty(source, layout, layout.trailerStart);
  EXPECT_FALSE(empty.Next(ref));
  EXPECT_FALSE(empty.Damaged());
}

TEST(PackageTempSpace, ClusterSizeChoosesTheEntry) {
  TrailerRecord t = NewTrailer(2);
  for (int i = 0; i < kTempSpaceEntries; ++i) t.SetTempSpace(i, 100 + uint32_t(i));
  const std::string file = PeImage() + t.ToBytes();
  MemorySource source(file);
  TGFileInfo info(source);
  struct Case {
    uint32_t cluster;
    double want;
  } cases[] = {{0, 100}, {256, 100}, {511, 100}, {512, 101}, {4096, 104}, {32768, 107}, {65536, 108}, {131072, 108}};
  for (const auto& c : cases) EXPECT_EQ(info.TempSpaceForClusterSize(c.cluster), c.want) << c.cluster;
}

TEST(PackageLanguage, EntryChoice) {
  const char d = kLanguageTableDelimiter;
  auto table = [&](std::vector<std::string> entries) {
    std::string t(1, d);
    for (auto& e : entries) t += e + d;
    return t;
  };
  const std::string german = "|GERMAN|s0=Willkommen|", french = "| French |s0=Bienvenue|",
                    english = "|english|s0=Welcome|s1=|";
  struct Case {
    std::string table, user, want;
  } cases[] = {
      {table({german, french}), "FRENCH", french},     // trimmed, case ignored
      {table({german, french}), "ITALIAN", "*"},       // two entries, no English: defaults
      {table({german, french, english}), "ITALIAN", english},
      {table({german}), "JAPANESE", german},           // a single entry serves every language
      {table({german}), "", german},
      {table({english, german}), "", english},         // an unknown language matches no entry
      {std::string(1, d), "ENGLISH", "*"},             // no translations
      {"", "ENGLISH", "*"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseLanguageEntry(c.table, c.user), c.want) << c.user;

  EXPECT_EQ(LanguageValue(english, "S0", "dflt"), "Welcome");
  EXPECT_EQ(LanguageValue(english, "s1", "dflt"), "") << "present but empty";
  EXPECT_EQ(LanguageValue(english, "s2", "dflt"), "dflt");
  EXPECT_EQ(LanguageValue("*", "s0", "dflt"), "dflt");

  // Chosen once: the first table asked decides for every later one.
  LanguageChoice choice;
  EXPECT_EQ(choice.EntryFor(table({german, english}), "GERMAN"), german);
  EXPECT_EQ(choice.EntryFor(table({french}), "FRENCH"), german);
}

TEST(PackageToken, RoundTripAndDamage) {
  TokenRandom r;
  r.firstByte = 0x9C;
  r.key = 0x5A;
  r.prefix = "\x01\x02\x03";
  r.tail = "\xFE\xFD";
  const std::string letters = ScrambleToken("ProductX", r);
  EXPECT_EQ(letters.size(), 2u * (5 + 3 + 8 + 2));
  for (char c : letters) EXPECT_TRUE((c >= 'b' && c <= 'k') || (c >= 's' && c <= 'x')) << letters;
  ASSERT_TRUE(TryUnscrambleToken(letters));
  EXPECT_EQ(*TryUnscrambleToken(letters), "ProductX");
  EXPECT_EQ(UnscrambleToken(letters), "ProductX");

  // Known letters: "0" to "9" are "b" to "k", "A" to "F" are "s" to "x".
  EXPECT_EQ(TokenLetters(std::string("\x00\x9A\xFF", 3)), "bbksxx");
  EXPECT_EQ(TokenBytes("bbksxx"), std::string("\x00\x9A\xFF", 3));

  std::string flipped = letters;
  flipped[10] = flipped[10] == 'b' ? 'c' : 'b';
  const std::string tooShort = letters.substr(0, 8);
  // Prefix and tail lengths longer than the token: damage, not an empty value.
  TokenRandom big = r;
  std::string bad = TokenBytes(ScrambleToken("", big));
  bad[1] = char(200 ^ r.key);  // prefix length 200 in a 10-byte token
  uint8_t sum = 0;
  for (size_t i = 0; i < bad.size(); ++i)
    if (i != bad.size() - 2) sum = uint8_t(sum + uint8_t(bad[i]));
  bad[bad.size() - 2] = char(sum);
  for (const std::string& damaged : {flipped, tooShort, std::string(""), TokenLetters(bad)}) {
    EXPECT_FALSE(TryUnscrambleToken(damaged)) << damaged;
    const std::string fallback = UnscrambleToken(damaged);
    const int64_t number = StrToInt64Def(fallback, -1);
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 99998);
  }
  // Two damaged tokens never compare equal, even within one clock tick.
  for (int i = 0; i < 50; ++i) EXPECT_NE(UnscrambleToken(flipped), UnscrambleToken(flipped));
  EXPECT_FALSE(SameToken(flipped, flipped));
  EXPECT_TRUE(SameToken(letters, ScrambleToken("ProductX", TokenRandom{1, 2, "", "zz"})));
  EXPECT_FALSE(SameToken(letters, ScrambleToken("ProductY", r)));
}

TEST(PackageToken, KnownLettersFromTheLayout) {
  // Worked by hand from the layout: key byte 0x10, prefix length 1, tail
  // length 2 (its random byte and the check byte), prefix 0x77, value "AB",
  // tail 0x99; the middle bytes XORed with the key 0x05; the check byte the
  // 8-bit sum of every other stored byte; the closing byte 0x10 ^ 0x05.
  // Stored: 10 04 07 72 44 47 9C C9 15.
  const std::string letters = "cbbfbiidfffikuukcg";
  EXPECT_EQ(TokenBytes(letters), std::string("\x10\x04\x07\x72\x44\x47\x9C\xC9\x15", 9));
  EXPECT_EQ(TryUnscrambleToken(letters).value_or("<fails>"), "AB");
  EXPECT_EQ(ScrambleToken("AB", TokenRandom{0x10, 0x05, "\x77", "\x99"}), letters);

  struct Case {
    const char* what;
    std::string letters;
    const char* want;  // nullptr: fails its check
  } cases[] = {
      // Hexadecimal digits in lower case, written 50 codes higher, read alike.
      {"lower-case digit letters", "cbbfbiidfffik\x95\x95kcg", "AB"},
      {"check byte one off", "cbbfbiidfffikuujcg", nullptr},
      {"closing byte changed", "cbbfbiidfffikuukcf", nullptr},
      {"five bytes, empty prefix, value and tail", [] {
         // key byte 0, prefix 0, tail 1 (the check byte alone), closing byte = key 0:
         // stored 00 00 01 01 00, the check byte 0 + 0 + 1 + 0 = 1.
         return TokenLetters(std::string("\x00\x00\x01\x01\x00", 5));
       }(), ""},
      {"four bytes are too short", TokenLetters(std::string("\x00\x00\x00\x00", 4)), nullptr},
  };
  for (const auto& c : cases) {
    const auto value = TryUnscrambleToken(c.letters);
    if (c.want) {
      ASSERT_TRUE(value.has_value()) << c.what;
      EXPECT_EQ(*value, c.want) << c.what;
    } else {
      EXPECT_FALSE(value.has_value()) << c.what << ": " << value.value_or("");
    }
  }
}

TEST(PackageToken, WholeTextScrambling) {
  const std::string plain = "x|token|a|b|Hello|World";
  for (int key : {0, 1, 77, 255}) {
    const std::string scrambled = ScrambleText(plain, uint8_t(key));
    EXPECT_EQ(scrambled.substr(0, 12), "Scrambled=01");
    EXPECT_EQ(uint8_t(scrambled[12]), key);
    EXPECT_NE(scrambled.substr(13), plain);
    EXPECT_EQ(UnscrambleText(scrambled), plain);
  }
  // By hand, key 1: position 1 XOR 2, position 2 XOR 1, position 3 XOR 4.
  EXPECT_EQ(ScrambleText("AAA", 1), std::string("Scrambled=01\x01") + char('A' ^ 2) + char('A' ^ 1) + char('A' ^ 4));
  EXPECT_EQ(UnscrambleText("no marker"), "no marker");
  EXPECT_EQ(UnscrambleText(" Scrambled=01x"), " Scrambled=01x");
}
