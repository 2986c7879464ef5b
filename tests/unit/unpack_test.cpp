// The pure part of extraction: block names and their safety, unpacking one
// block in pieces, volume names and the texts shown to the user.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "package/UnPack.h"

using namespace stub;

namespace {

// Builds a whole zlib stream (header, deflate data and Adler-32) in one call, as UnpackBlock
// expects for a compressed block. The buffer is sized by compressBound and then cut to the length
// compress2 reports.
std::string Compress(const std::string& data, int level = 6) {
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
            level);
  out.resize(size);
  return out;
}

// What UnpackBlock handed on.
struct Unpacked {
  // Every name part given to the name callback, in order; it stays empty when no byte 0 ended the
  // name part.
  std::vector<std::string> names;
  std::string content;
  // pieces counts calls of the content callback, and pumps counts calls of the third callback,
  // which UnpackBlock makes between pieces.
  size_t pieces = 0, pumps = 0;
  BlockUnpack result;
};

// Runs UnpackBlock over all of `data` as a single block at offset 0 and records what each callback
// receives. wantContent is what the name callback answers; false leaves the contents uncollected.
Unpacked Unpack(const std::string& data, bool compressed, bool wantContent = true) {
  Unpacked u;
  MemorySource source(data);
  BlockRef ref;
  ref.dataOffset = 0;
  ref.size = data.size();
  ref.compressed = compressed;
  u.result = UnpackBlock(
      source, ref,
      [&](const std::string& name) {
        u.names.push_back(name);
        return wantContent;
      },
      [&](const char* p, size_t n) {
        u.content.append(p, n);
        ++u.pieces;
      },
      [&] { ++u.pumps; });
  return u;
}

// A string holding a single byte 0, which ends the name part; adding a literal "\0" to a
// std::string would add nothing, because the literal ends there.
std::string Zero() { return std::string(1, '\0'); }

}  // namespace

// A name part is a list whose first character is its delimiter, holding the name and then the date
// text. A star at the end of the first word marks the engine, and fileName drops the star and any
// switches after a blank. Without a closing delimiter, as in "|x", every field stays empty.
TEST(BlockName, Parts) {
  struct Case {
    std::string namePart, name, fileName, date;
    bool engine;
  } cases[] = {
      {"|Engine.exe*|0|", "Engine.exe*", "Engine.exe", "0", true},
      {"|Engine.exe* /x /y|1234|", "Engine.exe* /x /y", "Engine.exe", "1234", true},
      {"|00001#setup.ini|99|", "00001#setup.ini", "00001#setup.ini", "99", false},
      {"*a|b*5*", "a|b", "a|b", "5", false},  // another delimiter
      {"|readme.txt|", "readme.txt", "readme.txt", "", false},
      {"|x", "", "", "", false},  // not a list: no name
  };
  for (const auto& c : cases) {
    const BlockName b = ParseBlockName(c.namePart);
    EXPECT_EQ(b.name, c.name) << c.namePart;
    EXPECT_EQ(b.fileName, c.fileName) << c.namePart;
    EXPECT_EQ(b.dateText, c.date) << c.namePart;
    EXPECT_EQ(b.isEngine, c.engine) << c.namePart;
  }

  struct Date {
    std::string text;
    uint32_t want;
  } dates[] = {{"0", 0}, {"", 0}, {"abc", 0}, {"1234", 1234}, {"4294967295", 0xFFFFFFFFu},
               {"4294967296", 0}, {"-1", 0xFFFFFFFFu}, {"$10", 16}, {"12 ", 0}};
  // A text that is not wholly a number gives 0, so even a trailing blank spoils "12 ". "-1" wraps
  // to 0xFFFFFFFF, 4294967296 overflows to 0, and a "$" prefix reads hex, so "$10" is 16.
  for (const auto& d : dates) EXPECT_EQ(BlockDosDate(d.text), d.want) << d.text;
}

TEST(BlockName, OnlyPlainFileNamesAreSafe) {
  // The one rule for stored names: the stub refuses these blocks and the
  // builder refuses to store them, with the same reason.
  struct Case {
    const char* name;
    const char* reason;  // a fragment of the reason, or "" for a safe name
  } cases[] = {
      {"Engine.exe", ""}, {"00001#setup.ini", ""}, {"readme", ""}, {".hidden", ""}, {"a b.txt", ""},
      {"x..y", ""}, {"COM10", ""}, {"CONSOLE.txt", ""}, {"LPT0", ""}, {"\xE4\xF6\xFC.txt", ""},
      {"name with (brackets) & more", ""}, {"my~file.txt", ""}, {"data~2024.csv", ""}, {"a~1.backup", ""},
      {"long~name~.txt", ""}, {"COM\xB4", ""}, {"COM\xB9x", ""},
      {"", "empty"}, {"..", "dot or blank"}, {".", "dot or blank"}, {"...", "dot or blank"},
      {"..\\evil.exe", "folder"}, {"../evil.exe", "folder"}, {"sub\\file", "folder"}, {"/etc/passwd", "folder"},
      {"C:evil.exe", "drive"}, {"C:\\Windows\\evil.exe", "drive"}, {"file.txt:stream", "drive"},
      {"evil.exe.", "dot or blank"}, {"evil.exe ", "dot or blank"}, {".. ", "dot or blank"},
      {"CON", "device"}, {"con.txt", "device"}, {"Nul", "device"}, {"aux.dat", "device"}, {"COM1", "device"},
      {"lpt9.log", "device"}, {"CONIN$", "device"}, {"conout$", "device"}, {"CONOUT$.txt", "device"},
      {"prn .txt", "device"},
      // Windows 10 and later also reserve COM and LPT with a superscript
      // digit (the ANSI bytes of the superscripts one, two and three).
      {"COM\xB9", "device"}, {"com\xB2.log", "device"}, {"COM\xB3", "device"}, {"LPT\xB9", "device"},
      {"lpt\xB2.txt", "device"}, {"LPT\xB3", "device"},
      // Short aliases name another file of the folder.
      {"LONG~1.TXT", "short alias"}, {"SETUP~1.EXE", "short alias"}, {"setup~12.exe", "short alias"},
      {"FILE~3", "short alias"}, {"~1", "short alias"},
      {"a*b", "cannot hold"}, {"what?", "cannot hold"}, {"a\"b", "cannot hold"}, {"<x>", "cannot hold"},
      {"a|b", "cannot hold"}, {"tab\there", "control"}, {"\x01", "control"},
  };
  // A case passes when the reason contains its fragment, so the wording around the fragment may
  // change without breaking the test.
  for (const auto& c : cases) {
    const std::string reason = UnsafeNameReason(c.name);
    if (*c.reason == 0) EXPECT_EQ(reason, "") << c.name;
    else EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
}

// Each case runs both as a zlib stream and as raw bytes, so name part and contents must split the
// same way for both kinds of block.
TEST(BlockUnpacking, NameAndContentsInPieces) {
  const std::string big(300000, 'q');  // more than one 64 KiB piece
  struct Case {
    const char* what;
    std::string unpacked;
    std::vector<std::string> names;
    std::string content;
  } cases[] = {
      {"name and contents", "|a.txt|5|" + Zero() + "hello", {"|a.txt|5|"}, "hello"},
      {"contents holding zeros", "|b|0|" + Zero() + "x" + Zero() + "y", {"|b|0|"}, "x" + Zero() + "y"},
      {"empty contents", "|c|0|" + Zero(), {"|c|0|"}, ""},
      {"no byte 0: no file", "|d|0|no zero here", {}, ""},
      {"empty name part", Zero() + "data", {""}, "data"},
      {"large contents", "|e|0|" + Zero() + big, {"|e|0|"}, big},
  };
  for (bool compressed : {true, false}) {
    for (const auto& c : cases) {
      const Unpacked u = Unpack(compressed ? Compress(c.unpacked) : c.unpacked, compressed);
      EXPECT_EQ(u.names, c.names) << c.what;
      EXPECT_EQ(u.content, c.content) << c.what;
      EXPECT_EQ(u.result.hasNamePart, !c.names.empty()) << c.what;
      EXPECT_EQ(u.result.contentSize, c.content.size()) << c.what;
      EXPECT_TRUE(u.result.complete);
      // With n pieces the pump callback must run at least n-1 times, which means once between
      // every two pieces.
      EXPECT_GE(u.pumps, u.pieces > 1 ? u.pieces - 1 : 0) << "messages flow between pieces: " << c.what;
    }
  }
  // Large contents arrive in several pieces of at most 64 KiB.
  const Unpacked u = Unpack(Compress("|e|0|" + Zero() + big), true);
  // 300000 / 65536 is 4 by integer division, so at least four pieces must arrive.
  EXPECT_GE(u.pieces, big.size() / 65536);

  // Contents not wanted are still read to the end, and counted.
  const Unpacked skipped = Unpack(Compress("|f|0|" + Zero() + big), true, false);
  EXPECT_EQ(skipped.content, "");
  EXPECT_EQ(skipped.result.contentSize, big.size());
}

// A name part longer than kMaxNamePart is never handed to the name callback. Its contents are
// dropped as well, and nameTooLong is set.
TEST(BlockUnpacking, OverlongNamePartIsReported) {
  const std::string longName = "|" + std::string(kMaxNamePart + 10, 'n') + "|0|";
  const Unpacked u = Unpack(Compress(longName + Zero() + "data"), true);
  EXPECT_TRUE(u.names.empty());
  EXPECT_TRUE(u.result.nameTooLong);
  EXPECT_EQ(u.content, "");

  // The name part is "|", then kMaxNamePart - 5 letters, then "|0|", which is kMaxNamePart - 1
  // bytes in all, just within the limit.
  const std::string justFits = "|" + std::string(kMaxNamePart - 5, 'n') + "|0|";
  const Unpacked v = Unpack(justFits + Zero() + "data", false);
  ASSERT_EQ(v.names.size(), 1u);
  EXPECT_FALSE(v.result.nameTooLong);
  EXPECT_EQ(v.content, "data");
}

// zlib's own message text is passed on in zlibError, so these strings must match what zlib
// reports.
TEST(BlockUnpacking, DamagedStreamsRaiseZlibsMessage) {
  const std::string good = Compress("|a|0|" + Zero() + std::string(5000, 'a') + "xyz");
  std::string badCheck = good;
  // Flipping every bit of the last byte damages the Adler-32 check while leaving the deflate data
  // readable.
  badCheck.back() = char(badCheck.back() ^ 0xFF);
  std::string badHeader = good;
  // Byte 0 of a zlib stream is its CMF header byte, and a zero there fails the header check.
  badHeader[0] = 0x00;
  struct Case {
    const char* what;
    std::string data;
    const char* message;
  } cases[] = {
      {"Adler-32 damaged", badCheck, "incorrect data check"},
      {"header damaged", badHeader, "incorrect header check"},
      {"cut short", good.substr(0, good.size() / 2), "buffer error"},
      {"empty stream", "", "buffer error"},
  };
  // A stream that ends early reports "buffer error" rather than a data error, and so does an empty
  // one.
  for (const auto& c : cases) EXPECT_EQ(Unpack(c.data, true).result.zlibError, c.message) << c.what;
  // Bytes after the stream's end do not matter.
  const Unpacked trailing = Unpack(good + "trailing", true);
  EXPECT_EQ(trailing.content, std::string(5000, 'a') + "xyz");
  EXPECT_EQ(trailing.result.zlibError, "");
  std::string inflated;
  // InflateBlock inflates a whole buffer in one call, and produced counts its output bytes, 7 for
  // "counted".
  EXPECT_EQ(InflateBlock(Compress("whole"), inflated).zlibError, "");
  EXPECT_EQ(inflated, "whole");
  EXPECT_EQ(InflateBlock("not zlib", inflated).zlibError, "incorrect header check");
  EXPECT_EQ(InflateBlock(Compress("counted"), inflated).produced, 7u);
}

// VolumeBaseName strips only a final three-digit extension. ".001" goes, but a number before
// ".exe" stays, and so do four digits.
TEST(Volumes, NamesAndPrompts) {
  struct Case {
    std::string package, base;
  } bases[] = {{"D:\\Setup.exe", "D:\\Setup.exe"}, {"D:\\Setup.exe.001", "D:\\Setup.exe"},
               {"Setup.001.exe", "Setup.001.exe"}, {"x.0011", "x.0011"}};
  for (const auto& c : bases) EXPECT_EQ(VolumeBaseName(c.package), c.base) << c.package;
  EXPECT_EQ(VolumePath("Setup.exe", 2), "Setup.exe.002");
  EXPECT_EQ(VolumePath("Setup.exe", 999), "Setup.exe.999");
  // The volume number is padded to three digits and grows past 999 without being cut.
  EXPECT_EQ(VolumePath("Setup.exe", 1000), "Setup.exe.1000");

  EXPECT_EQ(DiskPromptText("Please insert <B>DISK #<DISK_NUM></B>", 2), "Please insert <B>DISK #2</B>");
  // <DISK_NUM> is matched in any letter case, and every occurrence is replaced.
  EXPECT_EQ(DiskPromptText("<disk_num> of <Disk_Num>", 13), "13 of 13");

  struct Agent {
    std::string package, agent;
    bool writes;
  } agents[] = {
      {"C:\\a\\Setup.exe", "Prod.AutoUpdate.exe", true}, {"C:\\a\\SETUP.EXE.001", "P.exe", true},
      {"C:\\a\\Setup.exe", "", false},                    {"C:\\a\\Setup.exe", "C:\\dir\\", false},
      {"C:\\a\\Setup.msi", "P.exe", false},               {"C:\\a\\Setup.exe.002", "P.exe", false},
  };
  // An agent is written only for an .exe package or its ".001" volume, in any letter case, and
  // only when the agent name is a plain file name. An empty name or a folder path writes none.
  for (const auto& a : agents) EXPECT_EQ(WritesAgentFor(a.package, a.agent), a.writes) << a.package << " " << a.agent;
}

TEST(Volumes, ErrorTexts) {
  // The free bytes 12.9 come out as 12, so the value is truncated, not rounded. The <P> and <T>
  // tags are part of the returned text.
  EXPECT_EQ(SaveFailureText("C:\\T\\a.bin", "Disk full", 1000, 24, 12.9),
            "C:\\T\\a.bin<P><P>Unable to save Extracted File!<P><P>Disk full<P>  Data Size: <T>1000 Bytes<P>"
            "  File Size:  <T>24 Bytes<P>  Bytes Free: <T>12 Bytes");
  EXPECT_EQ(CreateFolderFailureText("Q:\\x", "Path not found"),
            "Q:\\x<P><P>Unable to create Directory!<P><P>Path not found");
}
