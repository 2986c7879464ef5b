/*
 * Turns the program's command-line words into an Invocation: the command, its operands and, for
 * build, a filled-in BuildSpec. ParseCommandLine resets the Invocation and handles help and
 * version first; a --help or -h anywhere after the command turns the whole call into help for that
 * command. Build options are looked up in one table, kBuildOptions, whose entries each apply their
 * value through a BuildParser. The BuildParser also carries the file settings (--stored,
 * --compressed, --time) that the options seen so far have set, so the order of options matters.
 * The same table, read in its order, gives the build help text, and the other commands only
 * collect operands plus --seed and --key before their operand count is checked.
 */
#include "Cli.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "PublisherCert.h"
#include "Release.h"
#include "StdFile.h"
#include "Values.h"
#include "package/CodePage.h"
#include "util/Text.h"

namespace stubpack {

const char kVersionText[] = "stubpack 1.0 (package format 1)\n";

namespace {

// HelpText returns this for any topic it does not know, an empty one included.
const char kOverview[] =
    "stubpack - builds installation packages for the stub, and looks into them\n"
    "\n"
    "usage:\n"
    "  stubpack build --stub STUB.exe --out PACKAGE [options]   write a package\n"
    "  stubpack info PACKAGE                                      show what a package holds\n"
    "  stubpack verify PACKAGE                                    check it as the stub will\n"
    "  stubpack release PACKAGE --out INFO --token PLAIN --version N   publish an update\n"
    "  stubpack token scramble PLAIN [--seed N]                   a token in its stored form\n"
    "  stubpack token unscramble LETTERS                          a stored token's plain value\n"
    "  stubpack scramble IN OUT [--key N | --seed N]              a text file in \"Scrambled=01\" form\n"
    "  stubpack unscramble IN OUT                                 back to plain text\n"
    "  stubpack help [COMMAND]   stubpack --version\n"
    "\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  refused: the build would give a package the stub refuses or misreads,\n"
    "     verify found a problem, or a token fails its check\n"
    "  2  wrong command line (an unknown option, a value out of its range)\n"
    "  3  a file could not be read or written\n"
    "\"stubpack help build\" lists every build option.\n";

// BuildHelp puts this above the option list it generates from kBuildOptions.
const char kBuildIntro[] =
    "stubpack build --stub STUB.exe --out PACKAGE [options]\n"
    "\n"
    "Writes PACKAGE: the stub's image, the header lists, one block per file (the\n"
    "engine first, then the files in the order given) and the trailer. Every file\n"
    "is written under a temporary name and takes its own only when the whole\n"
    "package is written.\n";

const char kInfoHelp[] =
    "stubpack info PACKAGE\n"
    "\n"
    "Shows the trailer fields, the language table, the update and web fields and\n"
    "every block (offset, packed and unpacked size, stored or compressed, time,\n"
    "name) of PACKAGE and of the further volumes it continues in.\n";

const char kVerifyHelp[] =
    "stubpack verify PACKAGE\n"
    "\n"
    "Checks PACKAGE and its further volumes as the stub will: the checksum, the\n"
    "trailer, every record lying inside the file, every block inflating, every\n"
    "name a plain file name. Exit code 0 when all passes, 1 otherwise, 3 when\n"
    "PACKAGE cannot be read.\n";

const char kTokenHelp[] =
    "stubpack token scramble PLAIN [--seed N]\n"
    "stubpack token unscramble LETTERS\n"
    "\n"
    "A token ties an update agent, an internet front and the packages they fetch to\n"
    "one product. Packages store it scrambled, as 46 lowercase letters for values of\n"
    "up to 18 bytes. unscramble exits with 1 when the letters fail their check.\n";

const char kScrambleHelp[] =
    "stubpack scramble IN OUT [--key N | --seed N]\n"
    "stubpack unscramble IN OUT\n"
    "\n"
    "Writes the text of IN to OUT in the \"Scrambled=01\" form that update agents\n"
    "read in inform files (or back to plain text). The key is 0 to 255.\n";

// 4 KiB (4096 bytes) to 1 TiB; ParseSize enforces the upper limit, and SetVolumeSize checks the
// lower one itself.
constexpr uint64_t kMinVolumeSize = uint64_t(4) << 10;
constexpr uint64_t kMaxVolumeSize = uint64_t(1) << 40;

// PATH[=NAME] of --file; the name defaults to the file's own name.
void SplitPathName(const std::string& arg, std::string& path, std::string& name) {
  // The last '=' splits, so a path may hold '=' when a name is given: "a=b.bin=c" gives path
  // "a=b.bin" and name "c". Without a name, "a=b.bin" gives path "a" and name "b.bin".
  const size_t eq = arg.rfind('=');
  if (eq == std::string::npos) {
    path = arg;
    name = BaseNameOf(arg);
  } else {
    path = arg.substr(0, eq);
    name = arg.substr(eq + 1);
  }
}

// --- the build options ---------------------------------------------------------

// What the options that apply to the files after them have set so far.
struct BuildParser {
  // The Invocation being filled; option values go into inv.build, and --seed and --quiet also set
  // flags of inv itself.
  Invocation& inv;
  const char* option = "";  // the option being read, for messages
  // Apply to every file added after them, until a later option changes them.
  bool compressed = true;
  std::optional<uint32_t> time;
  // Lets AddEngine refuse a second --engine.
  bool engineGiven = false;

  BuildSpec& Spec() { return inv.build; }
  // Copies the current settings into the new input: "--stored --file a --compressed --file b"
  // stores a as it is and compresses b.
  InputSpec Input(const std::string& path, const std::string& name) const {
    InputSpec input;
    input.path = path;
    input.name = name;
    input.compressed = compressed;
    input.dosTime = time;
    return input;
  }
  Status Wrong(const std::string& needs) const { return Status::Usage(std::string(option) + " needs " + needs); }
  // A count from `min` to `max`, or a usage failure that gives the range.
  Status Count(const std::string& text, uint64_t min, uint64_t max, uint64_t& out) const {
    const auto value = ParseCount(text, min, max);
    if (!value)
      return Wrong("a number from " + std::to_string(min) + " to " + std::to_string(max) + ", not \"" + text + "\"");
    out = *value;
    return Status();
  }
};

// Options that set one field of the spec (a member pointer of BuildSpec).
template <auto field>
Status SetFlag(BuildParser& p, const std::string&) {
  // The value is ignored; table entries with a null value form take none from the command line.
  p.Spec().*field = true;
  return Status();
}
template <auto field>
Status SetText(BuildParser& p, const std::string& v) {
  // Also fills the optional<string> token fields, which become set from the plain text.
  p.Spec().*field = v;
  return Status();
}
// One of the web fields, which the package then carries.
template <auto field>
Status SetWebText(BuildParser& p, const std::string& v) {
  p.Spec().webFields = true;
  return SetText<field>(p, v);
}

// Splits off the switches at the first '*', and only the part before it goes through
// SplitPathName, so switches may hold '='. "eng.exe=Setup.exe* /q " gives path "eng.exe" and name
// "Setup.exe* /q"; without switches the name is "Setup.exe*". The engine is inserted at the front
// wherever --engine stands, so it is always the first file.
Status AddEngine(BuildParser& p, const std::string& v) {
  if (p.engineGiven) return Status::Usage("--engine is given twice");
  p.engineGiven = true;
  const size_t star = v.find('*');
  const std::string switches = star == std::string::npos ? "" : stub::Trim(v.substr(star + 1));
  std::string path, name;
  SplitPathName(v.substr(0, star), path, name);
  p.Spec().files.insert(p.Spec().files.begin(),
                        p.Input(path, name + "*" + (switches.empty() ? "" : " " + switches)));
  return Status();
}

Status AddFile(BuildParser& p, const std::string& v) {
  std::string path, name;
  SplitPathName(v, path, name);
  p.Spec().files.push_back(p.Input(path, name));
  return Status();
}

// A link's target when it leads out of `folder`; empty otherwise.
std::string LinkOutside(const std::filesystem::path& folder, const std::filesystem::path& entry) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(entry, ec)) return "";
  const auto target = std::filesystem::weakly_canonical(entry, ec);
  const auto root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return entry.string();
  const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return rootEnd == root.end() ? "" : target.string();
}

// Any sub-folder refuses the whole --dir, including a link to a folder, because is_directory
// follows links. The names are sorted bytewise so the block order does not depend on the
// directory's order. Each file is appended after the inputs already given and takes the current
// --stored or --time settings.
Status AddFolder(BuildParser& p, const std::string& v) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(v, ec)) {
    if (entry.is_directory(ec))
      return Status::Refused("--dir " + v + ": " + entry.path().string() +
                             " is a folder; packages hold plain file names only");
    names.push_back(entry.path().filename().string());
  }
  // A folder that cannot be opened leaves the loop empty and the error in ec.
  if (ec) return Status::Io("cannot read the folder " + v + ": " + ec.message());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path path = fs::path(v) / name;
    InputSpec input = p.Input(path.string(), name);
    input.linkOutside = LinkOutside(v, path);
    p.Spec().files.push_back(input);
  }
  return Status();
}

// Like --stored, this only affects the files named after it.
Status SetTime(BuildParser& p, const std::string& v) {
  const auto time = ParseTime(v);
  if (!time)
    return p.Wrong("file, none, a DOS date-time or a date from 1980-01-01 to 2107-12-31 as "
                   "YYYY-MM-DD[THH:MM[:SS]], not \"" + v + "\"");
  p.time = *time;
  return Status();
}

// The key must be non-empty and is split at the first '=': "s0=a=b" stores key "s0" with value
// "a=b". Neither side is trimmed, unlike keys from a language file.
Status AddText(BuildParser& p, const std::string& v) {
  const size_t eq = v.find('=');
  if (p.Spec().languages.empty()) return Status::Usage("--text comes after a --lang");
  if (eq == std::string::npos || eq == 0) return p.Wrong("KEY=VALUE");
  p.Spec().languages.back().texts.emplace_back(v.substr(0, eq), v.substr(eq + 1));
  return Status();
}

Status SetVolumeSize(BuildParser& p, const std::string& v) {
  const auto size = ParseSize(v, kMaxVolumeSize);
  if (!size || *size < kMinVolumeSize)
    return p.Wrong("a byte count from 4k to 1024G such as 1440k or 650M, not \"" + v + "\"");
  p.Spec().volumeSize = *size;
  return Status();
}

// Fills N bytes with the low byte of 0xA5 ^ k: 0xA5, 0xA4, 0xA7, ..., repeating every 256 bytes.
// It replaces any bytes set earlier by --append-bytes or --append-file, so the last such option
// wins.
Status SetAppendBytes(BuildParser& p, const std::string& v) {
  const auto size = ParseSize(v, BuildSpec::kMaxAppendBytes);
  if (!size) return p.Wrong("a byte count from 0 to 64M, not \"" + v + "\"");
  std::string& bytes = p.Spec().appendBytes;
  bytes.assign(size_t(*size), '\0');
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = char(0xA5 ^ k);
  return Status();
}

// A file that an option reads now: it counts as an input, which the output
// must not replace.
Status ReadOptionFile(BuildParser& p, const std::string& path, std::string& bytes) {
  if (!ReadWholeFile(path, bytes)) return Status::Io(std::string(p.option) + ": cannot read " + path + ": " + LastSystemError());
  p.Spec().otherInputs.push_back(path);
  return Status();
}

// Rows with a null name are headings: FindBuildOption skips them and BuildHelp prints their help
// text as a line of its own.
struct BuildOption {
  const char* name;   // nullptr: a heading of the help text
  const char* value;  // the value's form in the help; nullptr for a switch
  const char* help;
  Status (*apply)(BuildParser& p, const std::string& value);
};

// The build options: each parses its value and says what it does. The help
// text is made from this table, in its order.
const BuildOption kBuildOptions[] = {
    {nullptr, nullptr, "Required:", nullptr},
    {"--stub", "STUB.exe", "the stub's program image", SetText<&BuildSpec::stubPath>},
    {"--out", "PACKAGE", "the package to write (volume 1, or the CD launcher)",
     SetText<&BuildSpec::outPath>},
    {nullptr, nullptr, "Contents:", nullptr},
    {"--engine", "PATH[=NAME][*SWITCHES]",
     "the install engine, stored as NAME (default: the file's own name) and \"*\" with any extra engine "
     "switches; always the first block",
     AddEngine},
    {"--file", "PATH[=NAME]", "a file, stored as NAME (default: its own name)", AddFile},
    {"--dir", "FOLDER",
     "every file in FOLDER, sorted by name (no sub-folders; a link to a file outside FOLDER only with "
     "--follow-links)",
     AddFolder},
    {"--follow-links", nullptr, "pack the files that links in a --dir folder lead to, also outside it",
     SetFlag<&BuildSpec::followLinks>},
    {"--compressed", nullptr, "the files that follow are zlib streams (the default)",
     [](BuildParser& p, const std::string&) {
       p.compressed = true;
       return Status();
     }},
    {"--stored", nullptr, "the files that follow are stored as they are", [](BuildParser& p, const std::string&) {
       p.compressed = false;
       return Status();
     }},
    {"--time", "file|none|DOS|YYYY-MM-DD[THH:MM[:SS]]",
     "time stamp of the files that follow (file: each file's own time, the default; none: the stub leaves it "
     "alone; dates from 1980 to 2107)",
     SetTime},
    {"--level", "1..9", "zlib compression level (default 6)", [](BuildParser& p, const std::string& v) {
       uint64_t n = 0;
       Status s = p.Count(v, 1, 9, n);
       p.Spec().compressionLevel = int(n);
       return s;
     }},
    {"--code-page", "1250|1251|1252",
     "the code page of the stored names, that of the machines that run the setup (default 1252); names are "
     "given in UTF-8 and stored in it, or refused when it lacks a character",
     [](BuildParser& p, const std::string& v) {
       uint64_t n = 0;
       // Anything that is not a number, or a number that IsKnownCodePage rejects, gets the same
       // message.
       if (!p.Count(v, 0, 65535, n).Ok() || !stub::IsKnownCodePage(int(n))) return p.Wrong("1250, 1251 or 1252");
       p.Spec().codePage = int(n);
       return Status();
     }},
    {nullptr, nullptr, "Languages (the package's texts; without any the stub uses its English defaults):", nullptr},
    {"--lang", "NAME", "starts a language entry: ENGLISH, GERMAN, FRENCH, ...",
     [](BuildParser& p, const std::string& v) {
       // Starts an entry; each later --text goes into the most recent entry, whether it came from
       // --lang or from --lang-file.
       p.Spec().languages.push_back({v, {}});
       return Status();
     }},
    {"--text", "KEY=VALUE",
     "a text of that language: s0 ... s12, BtnText, Error, Attention, Confirm, Charset, FontSize, FontName",
     AddText},
    {"--lang-file", "FILE", "languages from FILE: a [NAME] line, then KEY=VALUE lines",
     [](BuildParser& p, const std::string& v) {
       // The path is recorded before the read, so it counts as an input even if reading fails. The
       // file's languages are appended after those already given.
       p.Spec().otherInputs.push_back(v);
       return ReadLanguageFile(v, p.Spec().languages);
     }},
    {nullptr, nullptr, "Update settings:", nullptr},
    {"--info-url", "URL", "the folder that holds the update information file (default http:)",
     SetText<&BuildSpec::infoUrl>},
    {"--info-file", "NAME", "the update information file (default .info)", SetText<&BuildSpec::infoFileName>},
    {"--agent", "NAME", "the update agent's file name (default .exe); held to the rule for stored names",
     SetText<&BuildSpec::agentFileName>},
    {"--token", "PLAIN", "the product's token, stored scrambled", SetText<&BuildSpec::token>},
    {"--silent", nullptr, "the setup runs hidden, as with /hide", SetFlag<&BuildSpec::silentSetup>},
    {"--publisher-cert", "CERT",
     "pins the publisher's code-signing key (certificate in PEM or DER): downloaded packages must be signed with it",
     [](BuildParser& p, const std::string& v) {
       // The certificate is recorded as an input before its pin is read.
       p.Spec().otherInputs.push_back(v);
       return PublisherPinOfFile(v, p.Spec().publisherPin);
     }},
    {"--creates-agent", nullptr, "the setup writes the update agent (named by --agent)",
     SetFlag<&BuildSpec::createsAgent>},
    {"--update-agent", nullptr, "the file is an update agent itself (it holds no blocks)",
     SetFlag<&BuildSpec::updateAgent>},
    {"--trace", nullptr, "an update agent writes its trace log", SetFlag<&BuildSpec::trace>},
    {nullptr, nullptr, "Internet package (the real package carries the same --web-token):", nullptr},
    {"--web-front", nullptr, "this package downloads the real one and runs it", [](BuildParser& p, const std::string&) {
       // A front always carries the web fields.
       p.Spec().webFront = p.Spec().webFields = true;
       return Status();
     }},
    {"--web-url", "URL", "the folder holding the real package", SetWebText<&BuildSpec::webUrl>},
    {"--web-package", "NAME", "the real package's file name", SetWebText<&BuildSpec::webPackageName>},
    {"--web-token", "PLAIN", "the token that front and real package share, stored scrambled",
     SetWebText<&BuildSpec::webToken>},
    {"--web-size", "BYTES", "the real package's size", [](BuildParser& p, const std::string& v) {
       uint64_t n = 0;
       // The size is stored as decimal text, as --web-size-of also stores it.
       Status s = p.Count(v, 0, uint64_t(INT64_MAX), n);
       p.Spec().webFields = true;
       p.Spec().webPackageSize = std::to_string(n);
       return s;
     }},
    {"--web-size-of", "FILE", "the real package's size, taken from FILE", [](BuildParser& p, const std::string& v) {
       InputFile sized;
       if (!sized.Open(v)) return Status::Io("--web-size-of: cannot read " + v + ": " + LastSystemError());
       p.Spec().webFields = true;
       // Records FILE's size when this option is read, not when the build runs.
       p.Spec().webPackageSize = std::to_string(sized.Size());
       p.Spec().otherInputs.push_back(v);
       return Status();
     }},
    {"--web-no-local-copy", nullptr, "always download, even with the real package beside the front",
     [](BuildParser& p, const std::string&) {
       p.Spec().webFields = p.Spec().webNoLocalCopy = true;
       return Status();
     }},
    {"--confirm-download", nullptr, "ask before downloading", SetFlag<&BuildSpec::confirmDownload>},
    {nullptr, nullptr, "Volumes:", nullptr},
    {"--volume-size", "BYTES",
     "cut volumes of at most BYTES (4k to 1024G; k, M, G suffixes): PACKAGE, PACKAGE.002, PACKAGE.003, ...; "
     "files are split",
     SetVolumeSize},
    {"--cd-spanning", nullptr, "PACKAGE is a launcher; the volumes are PACKAGE.001, PACKAGE.002, ...",
     SetFlag<&BuildSpec::cdSpanning>},
    {nullptr, nullptr, "Options:", nullptr},
    {"--inform-temp", nullptr, "always tell the user about the temp drive", SetFlag<&BuildSpec::informTempExtraction>},
    {"--activity-bar", nullptr, "show the activity bar", SetFlag<&BuildSpec::activityBar>},
    {"--checksum", "on|off", "the checksum test (default on; off stores 0x4D2)",
     [](BuildParser& p, const std::string& v) {
       if (v != "on" && v != "off") return p.Wrong("on or off");
       p.Spec().checksum = v == "on" ? ChecksumMode::kOn : ChecksumMode::kOff;
       return Status();
     }},
    {"--seed", "N",
     "the random letters and token bytes (default: drawn and printed); the same inputs and seed give the "
     "same bytes",
     [](BuildParser& p, const std::string& v) {
       // Count writes straight into spec.seed; seedGiven marks that the seed was given, so it is
       // not drawn.
       p.inv.seedGiven = true;
       return p.Count(v, 0, UINT64_MAX, p.Spec().seed);
     }},
    {"--append-bytes", "N", "N bytes (0 to 64M) after the package's end, as a code signature adds", SetAppendBytes},
    {"--append-file", "FILE", "FILE's bytes after the package's end", [](BuildParser& p, const std::string& v) {
       // The file is read in full first and then held to the same 64 MiB limit as --append-bytes.
       Status s = ReadOptionFile(p, v, p.Spec().appendBytes);
       if (s.Ok() && p.Spec().appendBytes.size() > BuildSpec::kMaxAppendBytes)
         return Status::Usage("--append-file " + v + " holds more than 64M bytes");
       return s;
     }},
    {"--no-stored-length", nullptr, "leave the stored length 0 (the trailer is at the end)",
     [](BuildParser& p, const std::string&) {
       p.Spec().storedLength = false;
       return Status();
     }},
    {"--quiet", nullptr, "print nothing but errors", [](BuildParser& p, const std::string&) {
       p.inv.quiet = true;
       return Status();
     }},
    {nullptr, nullptr, "Test aids (packages that the stub must refuse or treat specially):", nullptr},
    {"--wrong-checksum", nullptr, "store a checksum that does not match", [](BuildParser& p, const std::string&) {
       // --wrong-checksum and --checksum write the same field, so the last of them wins.
       p.Spec().checksum = ChecksumMode::kWrong;
       return Status();
     }},
    {"--corrupt-block", "N", "damage block N's zlib check (1 = the first block; at most the number of blocks)",
     [](BuildParser& p, const std::string& v) {
       uint64_t n = 0;
       // Only the lower bound is checked here.
       Status s = p.Count(v, 1, INT32_MAX, n);
       p.Spec().corruptBlock = int(n);
       return s;
     }},
    {"--header-count", "N", "the trailer's header count as given (0 to 255)", [](BuildParser& p, const std::string& v) {
       uint64_t n = 0;
       Status s = p.Count(v, 0, 255, n);
       p.Spec().headerCount = int(n);
       return s;
     }},
    {"--raw-token", "LETTERS", "the update token stored exactly as given", SetText<&BuildSpec::rawToken>},
    {"--raw-web-token", "LETTERS", "the web token stored exactly as given", SetWebText<&BuildSpec::rawWebToken>},
    {"--language-table", "TEXT", "the language table as given (\\xNN escapes)", [](BuildParser& p, const std::string& v) {
       // \xNN escapes let the table hold bytes that a command-line word cannot carry.
       p.Spec().rawLanguageTable = Unescape(v);
       return Status();
     }},
    {"--allow-unsafe-names", nullptr,
     "store names as given, also those the stub refuses or misreads (folders, \"..\", devices, short aliases, "
     "\"*\" after the engine, a name twice, bytes outside the code page)",
     SetFlag<&BuildSpec::allowUnsafeNames>},
    {"--any-stub", nullptr, "take any file as the program image", SetFlag<&BuildSpec::allowAnyStub>},
};

// Exact, linear match: no abbreviations and no "--option=value" form.
const BuildOption* FindBuildOption(const std::string& name) {
  for (const BuildOption& option : kBuildOptions)
    if (option.name && name == option.name) return &option;
  return nullptr;
}

// Words of `text` in lines of at most `width` characters, every line after
// the first indented by `indent`.
std::string Wrapped(const std::string& text, size_t indent, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line + "\n";
}

// Each option's name and value form is padded to column 36, and its help is wrapped from there. A
// head of 35 or more characters instead ends its line, and the help starts at column 36 below it.
// For example, "  --web-size-of FILE" is 20 characters and gets 16 spaces.
std::string BuildHelp() {
  constexpr size_t kColumn = 36, kWidth = 100;
  std::string out = std::string(kBuildIntro) + "\n";
  for (const BuildOption& option : kBuildOptions) {
    if (!option.name) {
      out += option.help + std::string("\n");
      continue;
    }
    std::string head = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
    if (head.size() + 1 >= kColumn) head += "\n" + std::string(kColumn, ' ');
    else head += std::string(kColumn - head.size(), ' ');
    out += head + Wrapped(option.help, kColumn, kWidth);
  }
  return out;
}

// args[0] is "build". Options are applied strictly in order, so per-file settings and
// last-one-wins fields follow the command line. A value is always the next word, even one that
// starts with "--".
Status ParseBuild(const std::vector<std::string>& args, Invocation& inv) {
  BuildParser parser{inv, "", true, std::nullopt, false};
  for (size_t i = 1; i < args.size(); ++i) {
    const BuildOption* option = FindBuildOption(args[i]);
    if (!option) return Status::Usage("unknown build option " + args[i] + " (see: stubpack help build)");
    parser.option = option->name;
    std::string value;
    if (option->value) {
      if (i + 1 >= args.size()) return Status::Usage(args[i] + " needs a value: " + option->value);
      value = args[++i];
    }
    // The first failing option ends parsing, leaving the spec only partly filled.
    if (Status s = option->apply(parser, value); !s.Ok()) return s;
  }
  const BuildSpec& spec = inv.build;
  // Required options and conflicting pairs can only be checked once every option has been read.
  if (spec.stubPath.empty()) return Status::Usage("build needs --stub STUB.exe");
  if (spec.outPath.empty()) return Status::Usage("build needs --out PACKAGE");
  if (spec.updateAgent && !spec.files.empty())
    return Status::Usage("an update agent (--update-agent) holds no files");
  if (spec.cdSpanning && spec.updateAgent) return Status::Usage("--cd-spanning and --update-agent do not go together");
  return Status();
}

}  // namespace

// Reads the file with the same rules as --lang and --text, appending to `languages`. Lines are
// split at '\n', and a trailing '\r' is dropped so CRLF files read alike. Blank lines and lines
// starting with ';' or '#' are skipped.
Status ReadLanguageFile(const std::string& path, std::vector<LanguageSpec>& languages) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Status::Io("cannot read the language file " + path + ": " + LastSystemError());
  size_t lineNumber = 0, start = 0;
  // Using <= also reads a last line with no newline; a file ending in '\n' gives an empty final
  // line, which is skipped, and an empty file reads as no languages.
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = stub::Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    // "[ GERMAN ]" starts the language "GERMAN"; the name is trimmed.
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      languages.push_back({stub::Trim(trimmed.substr(1, trimmed.size() - 2)), {}});
      continue;
    }
    // The '=' is found in the untrimmed line and only the key is trimmed, so the value keeps its
    // leading and trailing spaces.
    const size_t eq = line.find('=');
    // A KEY=VALUE line before any [LANGUAGE] line is refused with the file name and line number.
    if (languages.empty() || eq == std::string::npos)
      return Status::Refused(path + ":" + std::to_string(lineNumber) + ": expected [LANGUAGE] or KEY=VALUE");
    languages.back().texts.emplace_back(stub::Trim(line.substr(0, eq)), line.substr(eq + 1));
  }
  return Status();
}

// Both "scramble" and "unscramble" share one text; anything unknown, an empty topic included, gets
// the overview.
std::string HelpText(const std::string& topic) {
  if (topic == "build") return BuildHelp();
  if (topic == "info") return kInfoHelp;
  if (topic == "release") return kReleaseHelp;
  if (topic == "verify") return kVerifyHelp;
  if (topic == "token") return kTokenHelp;
  if (topic == "scramble" || topic == "unscramble") return kScrambleHelp;
  return kOverview;
}

Status ParseCommandLine(const std::vector<std::string>& args, Invocation& inv) {
  // Cleared first, so nothing from an earlier call stays in the result.
  inv = Invocation();
  if (args.empty()) return Status::Usage("");  // the caller shows the overview
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    inv.command = Command::kHelp;
    if (args.size() > 1) inv.helpTopic = args[1];
    return Status();
  }
  if (command == "--version") {
    inv.command = Command::kVersion;
    return Status();
  }
  // Checked before build parsing, so "build --stub x --help" shows the build help rather than
  // failing. An unknown command asked for help gets the overview.
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") {
      inv.command = Command::kHelp;
      inv.helpTopic = command;
      return Status();
    }
  if (command == "build") {
    inv.command = Command::kBuild;
    return ParseBuild(args, inv);
  }
  // The other commands take operands and a few options.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--seed" || arg == "--key") {
      // A seed takes the full 64-bit range; a key must fit in a byte, 0 to 255.
      const uint64_t max = arg == "--seed" ? UINT64_MAX : 255;
      const auto n = i + 1 < args.size() ? ParseCount(args[i + 1], 0, max) : std::nullopt;
      if (!n) return Status::Usage(arg + " needs a number from 0 to " + std::to_string(max));
      if (arg == "--seed") {
        inv.build.seed = *n;
        inv.seedGiven = true;
      } else {
        inv.scrambleKey = int(*n);
      }
      ++i;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      return Status::Usage("unknown option " + arg + " for " + command);
    } else {
      inv.operands.push_back(arg);
    }
  }
  // Each command needs exactly this many operands; fewer or more gives its usage line.
  auto want = [&](size_t count, const char* usage) {
    return inv.operands.size() == count ? Status() : Status::Usage(std::string("usage: ") + usage);
  };
  if (command == "info") {
    inv.command = Command::kInfo;
    return want(1, "stubpack info PACKAGE");
  }
  if (command == "verify") {
    inv.command = Command::kVerify;
    return want(1, "stubpack verify PACKAGE");
  }
  // The first operand picks the subcommand and is removed, leaving exactly one. "token scramble
  // abc --seed 5" leaves operands ["abc"] with seed 5.
  if (command == "token") {
    const char* usage = "stubpack token scramble PLAIN | stubpack token unscramble LETTERS";
    if (!inv.operands.empty() && inv.operands[0] == "scramble") inv.command = Command::kTokenScramble;
    else if (!inv.operands.empty() && inv.operands[0] == "unscramble") inv.command = Command::kTokenUnscramble;
    else return Status::Usage(std::string("usage: ") + usage);
    inv.operands.erase(inv.operands.begin());
    return want(1, usage);
  }
  if (command == "scramble") {
    inv.command = Command::kScramble;
    return want(2, "stubpack scramble IN OUT [--key N | --seed N]");
  }
  if (command == "unscramble") {
    inv.command = Command::kUnscramble;
    return want(2, "stubpack unscramble IN OUT");
  }
  // Operands and options are parsed before this point, so an unknown option in an unknown command
  // is reported as the option.
  return Status::Usage("unknown command " + command + " (see: stubpack --help)");
}

}  // namespace stubpack
