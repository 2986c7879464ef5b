// Writing packages: the stub's program image, the header strings, the file
// blocks and the trailer, over one or more volumes, exactly as the stub reads
// them (src/package/PackageFormat.h is the shared definition).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Failure.h"
#include "package/CodePage.h"

namespace stubpack {

// Names on this system's command line and in its folders are UTF-8 text,
// except on Windows, where they are in the system's code page already.
#ifdef _WIN32
constexpr bool kNamesInUtf8 = false;
#else
constexpr bool kNamesInUtf8 = true;
#endif

// One file to put into the package.
struct InputSpec {
  std::string path;             // the file on disk
  std::string name;             // the stored name; for the engine "Engine.exe*" and any switches
  bool compressed = true;       // a zlib stream, or the bytes as they are
  std::optional<uint32_t> dosTime;  // the DOS date-time to store; unset: the file's own time
  std::string linkOutside;      // a --dir entry that is a link out of its folder: where it leads
};

struct LanguageSpec {
  std::string name;  // as the stub compares it with the user's language ("ENGLISH")
  std::vector<std::pair<std::string, std::string>> texts;  // key, value
};

enum class ChecksumMode { kOn, kOff, kWrong };

struct BuildSpec {
  std::string stubPath;         // the stub's program image (PE headers at 0x100)
  bool allowAnyStub = false;    // test aid: take any bytes as the image
  std::vector<InputSpec> files; // the engine first (its name holds "*")
  std::string outPath;          // volume 1 (or the CD launcher)
  // Further files read while parsing (language files, --append-file, ...),
  // which the output must not replace either.
  std::vector<std::string> otherInputs;
  // The code page the stored names are in; names given in UTF-8 are converted to it.
  int codePage = stub::kDefaultCodePage;
  bool namesInUtf8 = kNamesInUtf8;
  bool followLinks = false;     // pack --dir links that lead out of their folder

  // The language table: entries, or a raw table given as it is (test aid).
  std::vector<LanguageSpec> languages;
  std::optional<std::string> rawLanguageTable;

  // Update fields; placeholders when a package has no update settings.
  std::string infoUrl = "http:";
  std::string infoFileName = ".info";
  std::string agentFileName = ".exe";
  std::optional<std::string> token;     // plain; scrambled on writing
  std::optional<std::string> rawToken;  // test aid: stored exactly as given
  bool silentSetup = false;
  // The publisher pin (PublisherCert.h), the last item of the update fields
  // and of the web fields; none when empty.
  std::string publisherPin;

  // Web fields (internet fronts and the real packages they download).
  bool webFields = false;
  std::string webUrl, webPackageName;
  bool webNoLocalCopy = false;
  std::optional<std::string> webToken, rawWebToken;
  std::string webPackageSize = "0";

  // Trailer flags and option bits.
  bool webFront = false;
  bool confirmDownload = false;
  bool createsAgent = false;
  bool updateAgent = false;
  bool informTempExtraction = false;
  bool cdSpanning = false;
  bool activityBar = false;
  bool trace = false;

  uint64_t volumeSize = 0;      // 0: one volume; otherwise the largest volume file
  ChecksumMode checksum = ChecksumMode::kOn;
  uint64_t seed = 0;
  int compressionLevel = 6;     // zlib 1 to 9
  bool storedLength = true;     // write StoredLength at 0xF8 (else 0)
  std::string appendBytes;      // after the logical end, as a code signature would be
  static constexpr uint64_t kMaxAppendBytes = uint64_t(64) << 20;
  std::optional<int> headerCount;  // test aid: the trailer's header count as given
  int corruptBlock = 0;         // test aid: damage the zlib check of this block (1 = first block)
  bool allowUnsafeNames = false;   // test aid: store names the stub must refuse or would misread
  // The largest block; a larger file goes into several blocks of its name,
  // which the stub appends. The default keeps every block far below the
  // 2 GiB that the signed length word can hold.
  uint64_t maxBlockBytes = uint64_t(1) << 30;
};

struct BuildResult {
  std::vector<std::string> files;  // every file written, in order
  uint32_t blockCount = 0;
  uint64_t totalSize = 0;          // bytes written over all files
};

// Builds the package. Every file is written under a temporary name beside
// its own and renamed into place only when the whole package is written, so
// a failed build leaves what was there before and no partial file.
Status BuildPackage(const BuildSpec& spec, BuildResult& result);

// The names the package stores (files and agent) in its code page, each
// checked against the stub's name rule: a refusal says which and why.
Status PrepareNames(BuildSpec& spec);

// The header strings as the builder writes them.
std::string LanguageTableOf(const std::vector<LanguageSpec>& languages, std::string& error);
std::string UpdateFieldsOf(const BuildSpec& spec, uint64_t seed);
std::string WebFieldsOf(const BuildSpec& spec, uint64_t seed);
// A plain token in its scrambled form, 46 letters for values up to 18 bytes.
std::string ScrambledToken(const std::string& plain, uint64_t seed);
// The name part of a block: "|name|date|" (another delimiter when the name holds "|").
std::string NamePartOf(const std::string& name, uint32_t dosTime);
// The space table: entry 0 the exact sum, entry i each size rounded up to
// 256 * 2^i bytes; sums above 32 bits are held at 0xFFFFFFFF.
std::vector<uint32_t> TempSpaceTableOf(const std::vector<uint64_t>& sizes);

}  // namespace stubpack
