/*
 * Turns a package file, and any volumes that follow it, into either a readable report
 * (DescribePackage) or a pass/fail verdict (VerifyPackage). Both functions first collect the
 * volume paths with VolumePaths. For each volume they then read the layout and trailer, compute
 * the checksum and walk the blocks with WalkBlocks, which records each block's name, unsafe-name
 * reason and inflate error. Header records precede the blocks only in volume 1, so only there does
 * the walk skip the trailer's header count. DescribePackage fails only on I/O, while VerifyPackage
 * gathers every failure into the report before returning Refused.
 */
#include "Inspect.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "StdFile.h"
#include "package/PackageReader.h"
#include "package/TGFileInfo.h"
#include "package/Token.h"
#include "package/UnPack.h"
#include "package/WebPackage.h"
#include "util/Files.h"
#include "util/SUB.h"
#include "util/Text.h"

namespace stubpack {

using namespace stub;

std::string DosTimeText(uint32_t dosTime) {
  // A zero value is shown as "none" instead of being decoded. Any other value is split by
  // DateTimeFromDos and printed as zero-padded year-month-day hour:minute:second.
  if (dosTime == 0) return "none";
  const DateTime when = DateTimeFromDos(dosTime);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                when.minute, when.second);
  return text;
}

namespace {

std::string Hex32(uint32_t value) {
  char text[16];
  // Always eight uppercase digits, zero-padded, so 255 prints as "0x000000FF".
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

// A text shown in quotes with control characters escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // Bytes below 32 and DEL become \xNN, so a tab reads "\x09" and a line break cannot split a
    // report row. Bytes above 127 are copied unchanged.
    if (c < 32 || c == 127) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

std::string TokenText(const std::string& stored) {
  // An empty stored token prints "(none)". Otherwise the stored form is shown, followed by its
  // plain text when TryUnscrambleToken succeeds, or by a note that it fails its check.
  if (stored.empty()) return "(none)";
  auto plain = TryUnscrambleToken(stored);
  return stored + (plain ? "  plain " + Quoted(*plain) : "  (fails its check)");
}

// A pin is 64 hex digits; anything else is shown as found, marked.
std::string PinText(const std::string& pin) {
  if (pin.empty()) return "(none: signatures are not checked)";
  // Needs both an exact length of 64 and hex digits only, in either case. A 63-digit pin, or one
  // containing a 'g', is still printed in full but gets the mark.
  const bool wellFormed =
      pin.size() == 64 && pin.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  return pin + (wellFormed ? "" : "  (NOT a SHA-256 in hex)");
}

std::string OptionsText(uint8_t bits) {
  std::vector<std::string> names;
  if (bits & kOptionInformTempExtraction) names.push_back("inform-temp");
  if (bits & kOptionContinued) names.push_back("continued");
  if (bits & kOptionCdSpanning) names.push_back("cd-spanning");
  if (bits & kOptionActivityBar) names.push_back("activity-bar");
  if (bits & kOptionTrace) names.push_back("trace");
  // 0xE0 covers the top three bits, which have no name here, so any of them adds a single "unknown
  // bits" entry.
  if (bits & 0xE0) names.push_back("unknown bits");
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  char head[16];
  std::snprintf(head, sizeof head, "0x%02X", bits);
  // The whole byte is always shown in hex; the parenthesised names appear only when at least one
  // named or unknown bit is set.
  return std::string(head) + (text.empty() ? "" : " (" + text + ")");
}

void DescribeLanguages(const std::string& table, std::string& out) {
  // The table is a SUB list whose items are themselves SUB lists. Item 0 of each entry is printed
  // as the bracketed name and items 1 onward as quoted lines.
  const int count = SUB::ItemCount(table);
  out += "language table: " + std::to_string(count) + (count == 1 ? " language" : " languages") + "\n";
  for (int i = 0; i < count; ++i) {
    const std::string entry = SUB::GetItem(table, i, "");
    out += "  [" + SUB::GetItem(entry, 0, "") + "]\n";
    const int items = SUB::ItemCount(entry);
    for (int k = 1; k < items; ++k) out += "    " + Quoted(SUB::GetItem(entry, k, "")) + "\n";
  }
}

// Walks one volume's blocks; `firstRecord` is the number of the first record
// (header strings count as records in volume 1).
struct BlockLine {
  // Position among the volume's blocks, starting at 1 after the header records.
  int number = 0;
  BlockRef ref;
  BlockUnpack unpack;
  BlockName name;
  std::string zlibError;
  // Reason from UnsafeNameReason for the parsed file name; empty when the name is accepted.
  std::string unsafe;
  bool named = false;  // a name part that is not empty: the stub saves the block
};

std::vector<BlockLine> WalkBlocks(ByteSource& source, const PackageLayout& layout, int headerRecords,
                                  std::string& damage) {
  std::vector<BlockLine> lines;
  // The walk starts at the trailer's header offset, so header records come first in volume 1.
  BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
  BlockRef ref;
  int record = 0;
  while (walker.Next(ref)) {
    // Records are counted from 1, and the first headerRecords of them are skipped. With a header
    // count of 3, record 4 becomes block 1.
    if (++record <= headerRecords) continue;
    BlockLine line;
    line.number = record - headerRecords;
    line.ref = ref;
    // The name callback only records the parsed name and returns false in both branches. The two
    // null arguments pass nothing for the remaining parameters.
    line.unpack = UnpackBlock(
        source, ref,
        [&](const std::string& namePart) {
          // The stub skips a block whose name part is empty, as one without a byte 0.
          if (namePart.empty()) return false;
          line.named = true;
          line.name = ParseBlockName(namePart);
          line.unsafe = UnsafeNameReason(line.name.fileName);
          return false;
        },
        nullptr, nullptr);
    // Copied out so the callers test one field for a block that does not inflate.
    line.zlibError = line.unpack.zlibError;
    lines.push_back(line);
  }
  // Callers read an empty Error() as a walk that ended without damage.
  damage = walker.Error();
  return lines;
}

struct Volume {
  std::string path;
  InputFile file;
  PackageLayout layout;
};

// The volumes of a package from `path` on, following the continued bit while
// the next file exists; `missing` names a volume that should follow but is absent.
std::vector<std::string> VolumePaths(const std::string& path, std::string& missing) {
  // The list starts with the given path. Each round opens the last path found and continues only
  // while its trailer has the continued bit and the next numbered file exists. If volume 1 has the
  // bit and volume 2 exists without it, two paths are returned.
  std::vector<std::string> paths = {path};
  const std::string base = VolumeBaseName(path);
  for (int volume = 2;; ++volume) {
    InputFile file;
    if (!file.Open(paths.back())) break;
    if (!ReadTrailer(file).HasOption(kOptionContinued)) break;
    const std::string next = VolumePath(base, volume);
    if (!IsRegularFile(next)) {
      // Recorded instead of failing, so both callers can report the gap after the volumes they
      // could read.
      missing = next;
      break;
    }
    paths.push_back(next);
  }
  return paths;
}

// What an internet front does when started, in plain words.
std::string InternetFrontText(const stub::TGFileInfo& front) {
  // A negative result means no size was announced. "beside it" is yes when WebNoLocalCopy is
  // false.
  const int64_t size = stub::AnnouncedPackageSize(front.WebPackageSize());
  return "internet front:\n  downloads " + stub::PackageAddress(front.WebURL(), front.WebPackageName()) + "\n" +
         "  size " + (size < 0 ? std::string("not announced") : std::to_string(size) + " bytes") + "\n" +
         "  asks before downloading " + YesNo(front.ConfirmDownload()) + "\n" +
         "  takes a package " + Quoted(front.WebPackageName()) + " beside it " + YesNo(!front.WebNoLocalCopy()) + "\n";
}

}  // namespace

Status DescribePackage(const std::string& path, std::string& out) {
  // An unreadable first path is an I/O failure before anything is printed. A later volume that
  // fails to open is likewise an I/O failure, after earlier volumes were already described.
  if (const std::string unreadable = UnreadableReason(path); !unreadable.empty())
    return Status::Io("cannot read " + path + ": " + unreadable);
  std::string missing;
  const std::vector<std::string> paths = VolumePaths(path, missing);
  for (size_t v = 0; v < paths.size(); ++v) {
    InputFile file;
    if (!file.Open(paths[v])) return Status::Io("cannot read " + paths[v] + ": " + LastSystemError());
    const PackageLayout layout = ReadLayout(file);
    const TrailerRecord& t = layout.trailer;
    if (v > 0) out += "\n";
    out += (paths.size() > 1 ? "volume " + std::to_string(v + 1) + ": " : "package: ") + paths[v] + "\n";
    out += "  size " + std::to_string(layout.physicalSize) + " bytes, logical length " +
           std::to_string(layout.logicalLength) + ", stored length " + std::to_string(layout.storedLength) +
           ", PE image " + YesNo(layout.isPeImage) + "\n";
    // Bytes beyond the logical end are counted: a physical size of 1200 with a logical length of
    // 1000 reports 200 appended bytes.
    if (layout.physicalSize > layout.logicalLength)
      out += "  " + std::to_string(layout.physicalSize - layout.logicalLength) +
             " bytes appended after the logical end\n";
    const uint32_t sum = PackageChecksum(file, t.TrailerLength());
    out += "trailer:\n";
    out += "  format mark " + std::to_string(t.FormatMark()) + ", header count " + std::to_string(t.HeaderCount()) +
           ", header offset " + std::to_string(t.HeaderOffset()) + ", file count " + std::to_string(t.FileCount()) +
           ", trailer length " + std::to_string(t.TrailerLength()) + "\n";
    out += "  magic " + Hex32(t.Magic()) + (t.HasMagic() ? " (package)" : " (NOT a package)") + "\n";
    out += "  checksum " + Hex32(t.Checksum()) +
           (t.Checksum() == kChecksumOff ? " (test off)" : "") + ", computed " + Hex32(sum) +
           (ChecksumPasses(sum, t.Checksum()) ? ": passes" : ": FAILS") + "\n";
    out += "  temp space";
    for (int i = 0; i < kTempSpaceEntries; ++i) out += " " + std::to_string(t.TempSpace(i));
    out += "\n  options " + OptionsText(t.OptionBits()) + "\n";
    out += "  web front " + YesNo(t.IsWebFront()) + ", confirm download " + YesNo(t.ConfirmDownload()) +
           ", creates agent " + YesNo(t.CreatesAgent()) + ", update agent " + YesNo(t.IsUpdateAgent()) + "\n";
    // Without the magic, the trailer fields above are still shown, but nothing after them can be
    // trusted, so the header and block listing are skipped.
    if (!t.HasMagic()) continue;

    int headerRecords = 0;
    // Header fields live only in volume 1, so later volumes walk their blocks with no header
    // records skipped.
    if (v == 0) {
      TGFileInfo info(file);
      headerRecords = t.HeaderCount();
      DescribeLanguages(info.LanguageTable(), out);
      out += "update fields: " + Quoted(info.UpdateFields()) + "\n";
      out += "  info URL " + Quoted(info.InfoURL()) + ", info file " + Quoted(info.InfoFileName()) +
             ", original file " + Quoted(info.OriginalFileName()) + "\n";
      out += "  agent " + Quoted(info.AgentFileName()) + ", silent setup " + YesNo(info.SilentSetup()) + "\n";
      out += "  token " + TokenText(info.UpdateToken(false)) + "\n";
      out += "  publisher pin " + PinText(info.PublisherPin()) + "\n";
      // The web fields are read only when the header count reaches kHeaderCountWeb.
      if (t.HeaderCount() >= kHeaderCountWeb) {
        out += "web fields: " + Quoted(info.WebFields()) + "\n";
        out += "  URL " + Quoted(info.WebURL()) + ", package " + Quoted(info.WebPackageName()) +
               ", always download " + YesNo(info.WebNoLocalCopy()) + ", size " + Quoted(info.WebPackageSize()) +
               "\n";
        out += "  token " + TokenText(info.WebToken(false)) + "\n";
        out += "  publisher pin " + PinText(info.WebPublisherPin()) + "\n";
      }
      if (t.IsWebFront()) out += InternetFrontText(info);
    }
    std::string damage;
    const std::vector<BlockLine> blocks = WalkBlocks(file, layout, headerRecords, damage);
    out += "blocks: " + std::to_string(blocks.size()) + "\n";
    if (!blocks.empty()) out += "     #     offset      packed    unpacked  kind        time                 name\n";
    for (const BlockLine& b : blocks) {
      char row[128];
      // The widths match the column heading above. The time column comes from the date text in the
      // block's name, so an unnamed block shows its default value.
      std::snprintf(row, sizeof row, "  %4d %10" PRIu64 " %11" PRIu64 " %11" PRIu64 "  %-10s  %-19s  ", b.number,
                    b.ref.lengthOffset, b.ref.size, b.unpack.contentSize, b.ref.compressed ? "compressed" : "stored",
                    DosTimeText(BlockDosDate(b.name.dateText)).c_str());
      out += row;
      // An inflate error takes precedence over the name, and an unnamed block is marked as skipped
      // rather than quoted.
      if (!b.zlibError.empty()) out += "(does not inflate: " + b.zlibError + ")";
      else if (!b.named) out += "(no name: skipped)";
      else out += Quoted(b.name.name) + (b.name.isEngine ? "  [engine]" : "") +
                  (b.unsafe.empty() ? "" : "  UNSAFE: " + b.unsafe);
      out += "\n";
    }
    if (!damage.empty()) out += "  DAMAGED: " + damage + "\n";
  }
  // Reported after all volumes, but DescribePackage still returns success; only VerifyPackage
  // turns this into a failure.
  if (!missing.empty()) out += "\nthe package continues in " + missing + ", which is missing\n";
  return Status();
}

// Unlike DescribePackage, a volume that will not open or lacks the magic is logged as FAIL and the
// loop moves on, so one report lists every problem.
Status VerifyPackage(const std::string& path, std::string& report) {
  bool ok = true;
  auto fail = [&](const std::string& text) {
    report += "FAIL " + text + "\n";
    ok = false;
  };
  if (const std::string unreadable = UnreadableReason(path); !unreadable.empty())
    return Status::Io("cannot read " + path + ": " + unreadable);
  std::string missing;
  const std::vector<std::string> paths = VolumePaths(path, missing);
  int files = 0;
  for (size_t v = 0; v < paths.size(); ++v) {
    InputFile file;
    if (!file.Open(paths[v])) {
      fail(paths[v] + ": cannot be read");
      continue;
    }
    const PackageLayout layout = ReadLayout(file);
    const TrailerRecord& t = layout.trailer;
    const uint32_t sum = PackageChecksum(file, t.TrailerLength());
    if (!t.HasMagic()) {
      fail(paths[v] + ": no package trailer (magic " + Hex32(t.Magic()) + ")");
      continue;
    }
    if (ChecksumPasses(sum, t.Checksum())) {
      // The check is reported as not tested when either the stored or the computed value equals
      // kChecksumOff.
      report += "ok   " + paths[v] + ": checksum " +
                (t.Checksum() == kChecksumOff || sum == kChecksumOff ? std::string("not tested (0x4D2)")
                                                                     : Hex32(sum)) + "\n";
    } else {
      fail(paths[v] + ": checksum " + Hex32(t.Checksum()) + " stored, " + Hex32(sum) + " computed");
    }
    std::string damage;
    const std::vector<BlockLine> blocks = WalkBlocks(file, layout, v == 0 ? t.HeaderCount() : 0, damage);
    for (const BlockLine& b : blocks) {
      const std::string where = paths[v] + ": block " + std::to_string(b.number);
      // Checks run in order: inflate error, then unsafe name, then an over-long name. Only a named
      // block that passes all three counts toward the final file total.
      if (!b.zlibError.empty()) fail(where + " does not inflate: " + b.zlibError);
      else if (!b.unsafe.empty()) fail(where + " " + Quoted(b.name.fileName) + " is refused: " + b.unsafe);
      else if (b.unpack.nameTooLong) fail(where + " has a name longer than the stub accepts");
      else if (b.named) ++files;
    }
    // A damaged walk replaces the line counting the blocks read.
    if (!damage.empty()) fail(paths[v] + ": damaged: " + damage);
    else report += "ok   " + paths[v] + ": " + std::to_string(blocks.size()) + " blocks read\n";
  }
  if (!missing.empty()) fail("the package continues in " + missing + ", which is missing");
  // Any FAIL line makes the whole package refused, even when the other volumes passed.
  if (!ok) {
    report += "package FAILED\n";
    return Status::Refused("the package fails verification");
  }
  // For example, two clean volumes holding five named blocks give "package ok: 2 volumes, 5 blocks
  // unpack".
  report += "package ok: " + std::to_string(paths.size()) + (paths.size() == 1 ? " volume, " : " volumes, ") +
            std::to_string(files) + " blocks unpack\n";
  return Status();
}

}  // namespace stubpack
