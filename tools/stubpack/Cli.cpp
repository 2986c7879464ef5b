#include "Cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Release.h"
#include "StdFile.h"
#include "util/Dates.h"
#include "util/Files.h"
#include "util/Text.h"

namespace stubpack {

const char kVersionText[] = "stubpack 1.0 (package format 1)\n";

namespace {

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
    "Exit codes: 0 done; 1 verify found problems or the build was refused;\n"
    "2 wrong command line; 3 a file could not be read or written.\n"
    "\"stubpack help build\" lists every build option.\n";

const char kBuildHelp[] =
    "stubpack build --stub STUB.exe --out PACKAGE [options]\n"
    "\n"
    "Writes PACKAGE: the stub's image, the header lists, one block per file (the\n"
    "engine first, then the files in the order given) and the trailer.\n"
    "\n"
    "Contents:\n"
    "  --engine PATH[=NAME][*SWITCHES]  the install engine, stored as NAME (default: the\n"
    "                                   file's own name) + \"*\" + any extra engine switches\n"
    "  --file PATH[=NAME]               a file, stored as NAME (default: its own name)\n"
    "  --dir FOLDER                     every file in FOLDER, sorted by name (no sub-folders)\n"
    "  --compressed | --stored          the files that follow are zlib streams (default)\n"
    "                                   or stored as they are\n"
    "  --time file|none|DOS|YYYY-MM-DD[THH:MM[:SS]]\n"
    "                                   time stamp of the files that follow (default: file,\n"
    "                                   the file's own time; none: the stub leaves it alone)\n"
    "  --level 1..9                     zlib compression level (default 6)\n"
    "Languages (the package's texts; without any the stub uses its English defaults):\n"
    "  --lang NAME                      starts a language entry: ENGLISH, GERMAN, FRENCH, ...\n"
    "  --text KEY=VALUE                 a text of that language: s0 ... s12, BtnText, Error,\n"
    "                                   Attention, Confirm, Charset, FontSize, FontName\n"
    "  --lang-file FILE                 languages from FILE: a [NAME] line, then KEY=VALUE lines\n"
    "Update settings:\n"
    "  --info-url URL  --info-file NAME  --agent NAME   (defaults http:  .info  .exe)\n"
    "  --token PLAIN                    the product's token, stored scrambled\n"
    "  --silent                         the setup runs hidden, as with /hide\n"
    "  --creates-agent                  the setup writes the update agent (named by --agent)\n"
    "  --update-agent                   the file is an update agent itself (it holds no blocks)\n"
    "Internet package:\n"
    "  --web-front                      this package downloads the real one and runs it\n"
    "  --web-url URL  --web-package NAME  --web-token PLAIN\n"
    "  --web-size BYTES | --web-size-of FILE\n"
    "  --web-no-local-copy              always download, even with the package beside the front\n"
    "  --confirm-download               ask before downloading\n"
    "  (the real package carries the same --web-token: give it --web-token too)\n"
    "Options:\n"
    "  --inform-temp                    always tell the user about the temp drive\n"
    "  --activity-bar                   show the activity bar\n"
    "  --trace                          an update agent writes its trace log\n"
    "  --volume-size BYTES              cut volumes of at most BYTES (k, M, G suffixes):\n"
    "                                   PACKAGE, PACKAGE.002, PACKAGE.003, ...; files are split\n"
    "  --cd-spanning                    PACKAGE is a launcher; the volumes are PACKAGE.001,\n"
    "                                   PACKAGE.002, ...\n"
    "  --checksum on|off                the checksum test (default on; off stores 0x4D2)\n"
    "  --seed N                         the random letters and token bytes (default: drawn and\n"
    "                                   printed); the same inputs and seed give the same bytes\n"
    "  --append-bytes N | --append-file FILE\n"
    "                                   bytes after the package's end, as a code signature\n"
    "  --no-stored-length               leave the stored length 0 (the trailer is at the end)\n"
    "  --quiet                          print nothing but errors\n"
    "Test aids (packages that the stub must refuse or treat specially):\n"
    "  --wrong-checksum                 store a checksum that does not match\n"
    "  --corrupt-block N                damage block N's zlib check (1 = first block)\n"
    "  --header-count N                 the trailer's header count as given\n"
    "  --raw-token LETTERS  --raw-web-token LETTERS   tokens stored exactly as given\n"
    "  --language-table TEXT            the language table as given (\\xNN escapes)\n"
    "  --allow-unsafe-names             store names with folders, \"..\", device names, \"*\"\n"
    "                                   after the engine, or twice\n"
    "  --any-stub                       take any file as the program image\n";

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
    "name a plain file name. Exit code 0 when all passes, 1 otherwise.\n";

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

bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

bool ParseNumber(const std::string& text, uint64_t& value) {
  if (text.empty()) return false;
  const int64_t parsed = stub::StrToInt64Def(text, -1);
  if (parsed < 0) return false;
  value = uint64_t(parsed);
  return true;
}

// PATH[=NAME] of --file; the name defaults to the file's own name.
void SplitPathName(const std::string& arg, std::string& path, std::string& name) {
  const size_t eq = arg.rfind('=');
  if (eq == std::string::npos) {
    path = arg;
    name = BaseNameOf(arg);
  } else {
    path = arg.substr(0, eq);
    name = arg.substr(eq + 1);
  }
}

}  // namespace

bool ParseSize(const std::string& text, uint64_t& bytes) {
  if (text.empty()) return false;
  uint64_t unit = 1;
  std::string digits = text;
  switch (std::toupper(static_cast<unsigned char>(text.back()))) {
    case 'K': unit = 1024; break;
    case 'M': unit = 1024 * 1024; break;
    case 'G': unit = 1024ull * 1024 * 1024; break;
  }
  if (unit != 1) digits.pop_back();
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
  uint64_t value = 0;
  if (!ParseNumber(digits, value)) return false;
  bytes = value * unit;
  return true;
}

bool ParseTime(const std::string& text, std::optional<uint32_t>& dosTime) {
  if (text == "file") {
    dosTime.reset();
    return true;
  }
  if (text == "none") {
    dosTime = 0;
    return true;
  }
  int y, mo, d, h = 0, mi = 0, s = 0;
  char sep = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s) >= 3 &&
      text.size() >= 10 && text[4] == '-') {
    stub::DateTime when;
    when.year = y, when.month = mo, when.day = d, when.hour = h, when.minute = mi, when.second = s;
    const uint32_t dos = stub::DosDateTimeFrom(when);
    if (dos == 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    dosTime = dos;
    return true;
  }
  const int64_t value = stub::StrToInt64Def(text, -1);
  if (value < 0 || value > 0xFFFFFFFFll) return false;
  dosTime = uint32_t(value);
  return true;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == 'x' && i + 3 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out += char(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else if (next == 'n') {
      out += '\n', ++i;
    } else if (next == 't') {
      out += '\t', ++i;
    } else if (next == '\\') {
      out += '\\', ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool ReadLanguageFile(const std::string& path, std::vector<LanguageSpec>& languages, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, "cannot read the language file " + path);
  size_t lineNumber = 0, start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = stub::Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      languages.push_back({stub::Trim(trimmed.substr(1, trimmed.size() - 2)), {}});
      continue;
    }
    const size_t eq = line.find('=');
    if (languages.empty() || eq == std::string::npos)
      return Fail(error, path + ":" + std::to_string(lineNumber) + ": expected [LANGUAGE] or KEY=VALUE");
    languages.back().texts.emplace_back(stub::Trim(line.substr(0, eq)), line.substr(eq + 1));
  }
  return true;
}

std::string HelpText(const std::string& topic) {
  if (topic == "build") return kBuildHelp;
  if (topic == "info") return kInfoHelp;
  if (topic == "release") return kReleaseHelp;
  if (topic == "verify") return kVerifyHelp;
  if (topic == "token") return kTokenHelp;
  if (topic == "scramble" || topic == "unscramble") return kScrambleHelp;
  return kOverview;
}

static bool ParseBuild(const std::vector<std::string>& args, size_t first, Invocation& inv, std::string& error) {
  BuildSpec& spec = inv.build;
  bool compressed = true;
  std::optional<uint32_t> time;
  bool engineGiven = false;
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return Fail(error, a + " needs a value");
      out = args[++i];
      return true;
    };
    auto number = [&](uint64_t& out) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseNumber(text, out)) return Fail(error, a + " needs a number, not \"" + text + "\"");
      return true;
    };
    std::string v;
    uint64_t n = 0;
    if (a == "--stub") {
      if (!value(spec.stubPath)) return false;
    } else if (a == "--out") {
      if (!value(spec.outPath)) return false;
    } else if (a == "--engine") {
      if (!value(v)) return false;
      if (engineGiven) return Fail(error, "--engine is given twice");
      engineGiven = true;
      const size_t star = v.find('*');
      const std::string switches = star == std::string::npos ? "" : stub::Trim(v.substr(star + 1));
      InputSpec input;
      SplitPathName(v.substr(0, star), input.path, input.name);
      input.name += std::string("*") + (switches.empty() ? "" : " " + switches);
      input.compressed = compressed;
      input.dosTime = time;
      spec.files.insert(spec.files.begin(), input);
    } else if (a == "--file") {
      if (!value(v)) return false;
      InputSpec input;
      SplitPathName(v, input.path, input.name);
      input.compressed = compressed;
      input.dosTime = time;
      spec.files.push_back(input);
    } else if (a == "--dir") {
      if (!value(v)) return false;
      std::error_code ec;
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(v, ec)) {
        if (entry.is_directory(ec))
          return Fail(error, "--dir " + v + ": " + entry.path().string() +
                                 " is a folder; packages hold plain file names only");
        names.push_back(entry.path().filename().string());
      }
      if (ec) return Fail(error, "--dir " + v + ": " + ec.message());
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        InputSpec input;
        input.path = (std::filesystem::path(v) / name).string();
        input.name = name;
        input.compressed = compressed;
        input.dosTime = time;
        spec.files.push_back(input);
      }
    } else if (a == "--compressed" || a == "--stored") {
      compressed = a == "--compressed";
    } else if (a == "--time") {
      if (!value(v)) return false;
      if (!ParseTime(v, time)) return Fail(error, "--time needs file, none, a DOS value or YYYY-MM-DD[THH:MM[:SS]]");
    } else if (a == "--level") {
      if (!number(n)) return false;
      if (n < 1 || n > 9) return Fail(error, "--level needs 1 to 9");
      spec.compressionLevel = int(n);
    } else if (a == "--lang") {
      if (!value(v)) return false;
      spec.languages.push_back({v, {}});
    } else if (a == "--text") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      if (spec.languages.empty()) return Fail(error, "--text comes after a --lang");
      if (eq == std::string::npos || eq == 0) return Fail(error, "--text needs KEY=VALUE");
      spec.languages.back().texts.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--lang-file") {
      if (!value(v) || !ReadLanguageFile(v, spec.languages, error)) return false;
    } else if (a == "--language-table") {
      if (!value(v)) return false;
      spec.rawLanguageTable = Unescape(v);
    } else if (a == "--info-url") {
      if (!value(spec.infoUrl)) return false;
    } else if (a == "--info-file") {
      if (!value(spec.infoFileName)) return false;
    } else if (a == "--agent") {
      if (!value(spec.agentFileName)) return false;
    } else if (a == "--token") {
      if (!value(v)) return false;
      spec.token = v;
    } else if (a == "--raw-token") {
      if (!value(v)) return false;
      spec.rawToken = v;
    } else if (a == "--silent") {
      spec.silentSetup = true;
    } else if (a == "--creates-agent") {
      spec.createsAgent = true;
    } else if (a == "--update-agent") {
      spec.updateAgent = true;
    } else if (a == "--web-front") {
      spec.webFront = spec.webFields = true;
    } else if (a == "--web-url") {
      spec.webFields = true;
      if (!value(spec.webUrl)) return false;
    } else if (a == "--web-package") {
      spec.webFields = true;
      if (!value(spec.webPackageName)) return false;
    } else if (a == "--web-token") {
      spec.webFields = true;
      if (!value(v)) return false;
      spec.webToken = v;
    } else if (a == "--raw-web-token") {
      spec.webFields = true;
      if (!value(v)) return false;
      spec.rawWebToken = v;
    } else if (a == "--web-size") {
      spec.webFields = true;
      if (!number(n)) return false;
      spec.webPackageSize = std::to_string(n);
    } else if (a == "--web-size-of") {
      spec.webFields = true;
      if (!value(v)) return false;
      InputFile sized;
      if (!sized.Open(v)) return Fail(error, "--web-size-of: cannot read " + v);
      spec.webPackageSize = std::to_string(sized.Size());
    } else if (a == "--web-no-local-copy") {
      spec.webFields = spec.webNoLocalCopy = true;
    } else if (a == "--confirm-download") {
      spec.confirmDownload = true;
    } else if (a == "--inform-temp") {
      spec.informTempExtraction = true;
    } else if (a == "--activity-bar") {
      spec.activityBar = true;
    } else if (a == "--trace") {
      spec.trace = true;
    } else if (a == "--cd-spanning") {
      spec.cdSpanning = true;
    } else if (a == "--volume-size") {
      if (!value(v)) return false;
      if (!ParseSize(v, spec.volumeSize) || spec.volumeSize == 0)
        return Fail(error, "--volume-size needs a byte count such as 1440k or 650M");
    } else if (a == "--checksum") {
      if (!value(v)) return false;
      if (v != "on" && v != "off") return Fail(error, "--checksum needs on or off");
      spec.checksum = v == "on" ? ChecksumMode::kOn : ChecksumMode::kOff;
    } else if (a == "--wrong-checksum") {
      spec.checksum = ChecksumMode::kWrong;
    } else if (a == "--seed") {
      if (!number(spec.seed)) return false;
      inv.seedGiven = true;
    } else if (a == "--append-bytes") {
      if (!number(n)) return false;
      spec.appendBytes.assign(size_t(n), '\0');
      for (size_t k = 0; k < spec.appendBytes.size(); ++k) spec.appendBytes[k] = char(0xA5 ^ k);
    } else if (a == "--append-file") {
      if (!value(v)) return false;
      if (!ReadWholeFile(v, spec.appendBytes)) return Fail(error, "--append-file: cannot read " + v);
    } else if (a == "--no-stored-length") {
      spec.storedLength = false;
    } else if (a == "--header-count") {
      if (!number(n)) return false;
      if (n > 255) return Fail(error, "--header-count needs 0 to 255");
      spec.headerCount = int(n);
    } else if (a == "--corrupt-block") {
      if (!number(n)) return false;
      if (n < 1) return Fail(error, "--corrupt-block counts blocks from 1");
      spec.corruptBlock = int(n);
    } else if (a == "--allow-unsafe-names") {
      spec.allowUnsafeNames = true;
    } else if (a == "--any-stub") {
      spec.allowAnyStub = true;
    } else if (a == "--quiet") {
      inv.quiet = true;
    } else {
      return Fail(error, "unknown build option " + a + " (see: stubpack help build)");
    }
  }
  if (spec.stubPath.empty()) return Fail(error, "build needs --stub STUB.exe");
  if (spec.outPath.empty()) return Fail(error, "build needs --out PACKAGE");
  if (spec.updateAgent && !spec.files.empty())
    return Fail(error, "an update agent (--update-agent) holds no files");
  if (spec.cdSpanning && spec.updateAgent) return Fail(error, "--cd-spanning and --update-agent do not go together");
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, Invocation& inv, std::string& error) {
  inv = Invocation();
  if (args.empty()) return Fail(error, "no command given (see: stubpack --help)");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    inv.command = Command::kHelp;
    if (args.size() > 1) inv.helpTopic = args[1];
    return true;
  }
  if (command == "--version") {
    inv.command = Command::kVersion;
    return true;
  }
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h") {
      inv.command = Command::kHelp;
      inv.helpTopic = command;
      return true;
    }
  if (command == "build") {
    inv.command = Command::kBuild;
    return ParseBuild(args, 1, inv, error);
  }
  // The other commands take operands and a few options.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--seed" || rest[i] == "--key") {
      uint64_t n = 0;
      if (i + 1 >= rest.size() || !ParseNumber(rest[i + 1], n))
        return Fail(error, rest[i] + " needs a number");
      if (rest[i] == "--seed") {
        inv.build.seed = n;
        inv.seedGiven = true;
      } else {
        if (n > 255) return Fail(error, "--key needs 0 to 255");
        inv.scrambleKey = int(n);
      }
      ++i;
    } else if (rest[i].size() > 2 && rest[i].compare(0, 2, "--") == 0) {
      return Fail(error, "unknown option " + rest[i] + " for " + command);
    } else {
      inv.operands.push_back(rest[i]);
    }
  }
  auto want = [&](size_t count, const char* usage) {
    if (inv.operands.size() != count) return Fail(error, std::string("usage: ") + usage);
    return true;
  };
  if (command == "info") {
    inv.command = Command::kInfo;
    return want(1, "stubpack info PACKAGE");
  }
  if (command == "verify") {
    inv.command = Command::kVerify;
    return want(1, "stubpack verify PACKAGE");
  }
  if (command == "token") {
    if (!inv.operands.empty() && inv.operands[0] == "scramble") inv.command = Command::kTokenScramble;
    else if (!inv.operands.empty() && inv.operands[0] == "unscramble") inv.command = Command::kTokenUnscramble;
    else return Fail(error, "usage: stubpack token scramble PLAIN | stubpack token unscramble LETTERS");
    inv.operands.erase(inv.operands.begin());
    return want(1, "stubpack token scramble PLAIN | stubpack token unscramble LETTERS");
  }
  if (command == "scramble") {
    inv.command = Command::kScramble;
    return want(2, "stubpack scramble IN OUT [--key N | --seed N]");
  }
  if (command == "unscramble") {
    inv.command = Command::kUnscramble;
    return want(2, "stubpack unscramble IN OUT");
  }
  return Fail(error, "unknown command " + command + " (see: stubpack --help)");
}

}  // namespace stubpack
