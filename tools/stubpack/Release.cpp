/*
 * Builds the information file that agents read for an update. ParseRelease turns the command line
 * into a ReleaseSpec. WriteRelease checks that the package is an update package carrying the given
 * token and has a publishable name; the information file is written only after every check passes.
 * It then layers keys in three steps: the existing file, then the template over it, then computed
 * and option keys over both. IniText keeps that file in its written order so other keys survive.
 * RunRelease handles help, derives a time-based fresh stamp and prints the report.
 */
#include "Release.h"

#include <chrono>
#include <iostream>

#include "Builder.h"
#include "Cli.h"
#include "Seeded.h"
#include "StdFile.h"
#include "package/NameRule.h"
#include "package/TGFileInfo.h"
#include "package/Token.h"
#include "package/UnPack.h"
#include "update/InformDialog.h"
#include "update/InformFile.h"
#include "util/Sha256.h"
#include "util/Text.h"

namespace stubpack {

const char kReleaseHelp[] =
    "stubpack release PACKAGE --out INFO --token PLAIN --version N [options]\n"
    "\n"
    "Writes the information file INFO for the update package PACKAGE, or updates it\n"
    "when it exists (its other keys stay). The package must carry the token PLAIN.\n"
    "Written: NameOfUpdateFile, SizeOfUpdateFile (the package's real size), SHA256OfUpdateFile\n"
    "(its digest: sign the package before releasing it), VersionNew,\n"
    "a fresh Stamp (one the file did not hold), and what the options give.\n"
    "\n"
    "  --url URL                 DownloadURL_UPDATE: where the package will lie (web or folder)\n"
    "  --valid-versions LIST     ValidVersions, such as 5,6,7 (empty: any installed version)\n"
    "  --stamp N                 this Stamp instead of a fresh one\n"
    "  --template FILE           keys taken from FILE first (an information file or part of one)\n"
    "  --inform FILE             AutoInform=1, NameOfInformFile, SizeOfInformFile and\n"
    "                            SHA256OfInformFile of FILE,\n"
    "                            which must carry the token (agents refuse it otherwise)\n"
    "  --inform-message TEXT     write the inform file FILE first: TEXT's message after the token\n"
    "  --inform-scrambled        with --inform-message: the inform file scrambled as a whole\n"
    "  --inform-size WxH         AutoInformW and AutoInformH: the message window's size in pixels\n"
    "  --inform-url URL          DownloadURL_INFORM: the http:// or https:// address the message's\n"
    "                            button opens (agents open no other kind)\n"
    "  --shutdown METHOD         ShutDownMethod: \"Issue a Message Box\", \"Using WM_CLOSE\",\n"
    "                            \"Using WM_QUIT\", \"Using Terminate Process\", \"Don't Shut Down\"\n"
    "  --running-process PATH    RunningProcess (path variables such as <InstallDir>App.exe)\n"
    "  --program-name NAME       ProgramName\n"
    "Switches (each sets its key to 1, or to 0 with =0):\n"
    "  --confirm-download  --confirm-download-force  --confirm-install  --confirm-install-force\n"
    "  --background  --restart  --inform-finish  --remove-startup-shortcut  --remove-check-shortcut\n";

namespace {

const char kNewSetup[] = "NewSetup";

// Maps each on/off option to its key in [NewSetup]; the value is "1" bare, or "0"/"1" after "=".
struct SwitchOption {
  const char* option;
  const char* key;
};
const SwitchOption kSwitches[] = {
    {"--confirm-download", "RequestConfirmationBeforeDownload"},
    {"--confirm-download-force", "RequestConfirmationBeforeDownloadForce"},
    {"--confirm-install", "RequestConfirmationBeforeInstall"},
    {"--confirm-install-force", "RequestConfirmationBeforeInstallForce"},
    {"--background", "BackgroundUpdate"},
    {"--restart", "RestartProcess"},
    {"--inform-finish", "InformFinish"},
    {"--remove-startup-shortcut", "RemoveStartUpShortcut"},
    {"--remove-check-shortcut", "RemoveCheckForNewUpdateShortcut"},
};

struct TextOption {
  const char* option;
  const char* section;
  const char* key;
};
// Options whose following argument goes into a key unchanged; "--shutdown" is additionally checked
// against kShutDownMethods.
const TextOption kTexts[] = {
    {"--shutdown", kNewSetup, "ShutDownMethod"},
    {"--running-process", kNewSetup, "RunningProcess"},
    {"--program-name", kNewSetup, "ProgramName"},
    {"--inform-url", "AutoInform", "DownloadURL_INFORM"},
};

const char* const kShutDownMethods[] = {"Issue a Message Box", "Using WM_CLOSE", "Using WM_QUIT",
                                        "Using Terminate Process", "Don't Shut Down"};

// INT64_MIN works as a failure marker without ambiguity, because any text that really means it
// lies outside the int32 range and is refused anyway.
bool ParseInt32(const std::string& text, int32_t& value) {
  const int64_t n = stub::StrToInt64Def(text, INT64_MIN);
  if (n == INT64_MIN || n < INT32_MIN || n > INT32_MAX) return false;
  value = int32_t(n);
  return true;
}

// "360x240": two numbers above 0.
bool ParseSize(const std::string& text, std::pair<int32_t, int32_t>& size) {
  // "400x300" and "400X300" give (400, 300); "0x300" fails the above-zero check, and "400" fails
  // because it has no separator.
  const size_t x = text.find_first_of("xX");
  return x != std::string::npos && ParseInt32(text.substr(0, x), size.first) &&
         ParseInt32(text.substr(x + 1), size.second) && size.first > 0 && size.second > 0;
}

// Reads the inform file (writing it from the message first when asked) and
// checks that it carries the token.
Status PrepareInformFile(const ReleaseSpec& spec, uint64_t seed) {
  // With a message file, the inform file is overwritten first. The token check then runs on the
  // text just built as well, so both routes pass the same test.
  std::string content;
  if (!spec.informMessage.empty()) {
    std::string message;
    if (!ReadWholeFile(spec.informMessage, message)) return Status::Io("cannot read " + spec.informMessage);
    content = InformFileText(spec.token, *spec.version, message, spec.informScrambled, seed);
    if (!WriteWholeFile(spec.informFile, content)) return Status::Io("cannot write " + spec.informFile);
  } else if (!ReadWholeFile(spec.informFile, content)) {
    return Status::Io("cannot read " + spec.informFile);
  }
  const std::optional<std::string> token = stub::TryUnscrambleToken(stub::SplitInformFile(content).token);
  if (!token || *token != spec.token)
    return Status::Refused(spec.informFile + " carries another token than the one given: agents would refuse it");
  return Status();
}

}  // namespace

// For version 7 and message "Hi" the unscrambled text is "Inform|" + scrambled token + "|7||Hi".
// The same seed drives both the token scrambling and the whole-text key.
std::string InformFileText(const std::string& token, int32_t version, const std::string& message, bool scrambled,
                           uint64_t seed) {
  const std::string plain = "Inform|" + ScrambledToken(token, seed) + "|" + stub::IntToStr(version) + "||" + message;
  return scrambled ? stub::ScrambleText(plain, Seeded(seed).Byte()) : plain;
}

// Splits on '\n' and trims each line. Key lines before any section, lines without '=', and lines
// starting with ';' are dropped. Within a section the later duplicate key wins, and a repeated
// header reuses the first section.
IniText IniText::Parse(const std::string& text) {
  IniText ini;
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = stub::Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = stub::Trim(line.substr(1, line.size() - 2));
      // Adds the section even when no keys follow, so an empty section still appears in Text().
      if (!ini.Find(section)) ini.sections_.push_back({section, {}});
    } else if (!section.empty() && line.find('=') != std::string::npos && line[0] != ';') {
      const size_t eq = line.find('=');
      ini.Set(section, stub::Trim(line.substr(0, eq)), stub::Trim(line.substr(eq + 1)));
    }
  }
  return ini;
}

// Compares names without regard to letter case and returns the first match. The pointer becomes
// invalid once sections_ grows.
IniText::Section* IniText::Find(const std::string& name) {
  for (Section& section : sections_)
    if (stub::SameTextNoCase(section.name, name)) return &section;
  return nullptr;
}

const IniText::Section* IniText::Find(const std::string& name) const {
  // Reuses the non-const lookup, which changes nothing.
  return const_cast<IniText*>(this)->Find(name);
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
  Section* found = Find(section);
  if (!found) {
    sections_.push_back({section, {}});
    found = &sections_.back();
  }
  // An existing key keeps its place and its original spelling; only the value changes.
  for (auto& entry : found->keys) {
    if (stub::SameTextNoCase(entry.first, key)) {
      entry.second = value;
      return;
    }
  }
  found->keys.emplace_back(key, value);
}

std::optional<std::string> IniText::Get(const std::string& section, const std::string& key) const {
  const Section* found = Find(section);
  if (!found) return std::nullopt;
  for (const auto& entry : found->keys)
    if (stub::SameTextNoCase(entry.first, key)) return entry.second;
  return std::nullopt;
}

// New sections of `other` are appended in its order, and its values replace equal keys here.
void IniText::Merge(const IniText& other) {
  for (const Section& section : other.sections_) {
    if (!Find(section.name)) sections_.push_back({section.name, {}});
    for (const auto& entry : section.keys) Set(section.name, entry.first, entry.second);
  }
}

std::string IniText::Text() const {
  std::string text;
  for (const Section& section : sections_) {
    // Puts a blank line between sections but none before the first.
    if (!text.empty()) text += "\r\n";
    text += "[" + section.name + "]\r\n";
    for (const auto& entry : section.keys) text += entry.first + "=" + entry.second + "\r\n";
  }
  return text;
}

Status ParseRelease(const std::vector<std::string>& args, ReleaseSpec& spec) {
  // Resets `spec` so nothing from an earlier call survives.
  spec = ReleaseSpec();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the switches take "=value"; every other option takes the next argument, so "--out=x"
    // ends up as an unknown option.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    bool known = false;
    for (const SwitchOption& option : kSwitches) {
      if (name != option.option) continue;
      const std::string value = eq == std::string::npos ? "1" : arg.substr(eq + 1);
      if (value != "0" && value != "1") return Status::Usage(name + " takes =0 or =1");
      // A switch given twice adds two entries; the later one wins when WriteRelease applies them
      // through Set.
      spec.keys.push_back({kNewSetup, {option.key, value}});
      known = true;
    }
    if (known) continue;
    if (arg == "--inform-scrambled") {
      spec.informScrambled = true;
      continue;
    }
    // Any argument not starting with "--" is the package; a second one is refused.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (!spec.package.empty()) return Status::Usage("one package only: " + arg);
      spec.package = arg;
      continue;
    }
    if (i + 1 >= args.size()) return Status::Usage(arg + " needs a value");
    // Consumes the next argument whatever it looks like, so a value starting with "--" is taken as
    // is.
    const std::string value = args[++i];
    for (const TextOption& option : kTexts) {
      if (arg != option.option) continue;
      if (arg == "--shutdown") {
        bool method = false;
        // Exact, case-sensitive comparison with the listed method names.
        for (const char* m : kShutDownMethods) method = method || value == m;
        if (!method) return Status::Usage("--shutdown takes one of the methods in \"stubpack help release\"");
      }
      spec.keys.push_back({option.section, {option.key, value}});
      known = true;
    }
    if (known) continue;
    int32_t number = 0;
    if (arg == "--out") spec.out = value;
    else if (arg == "--token") spec.token = value;
    else if (arg == "--template") spec.templateFile = value;
    else if (arg == "--inform") spec.informFile = value;
    else if (arg == "--inform-message") spec.informMessage = value;
    else if (arg == "--inform-size") {
      std::pair<int32_t, int32_t> size;
      if (!ParseSize(value, size)) return Status::Usage("--inform-size takes WIDTHxHEIGHT in pixels, such as 400x300");
      spec.informSize = size;
    }
    else if (arg == "--url") spec.url = value;
    else if (arg == "--valid-versions") spec.validVersions = value;
    else if (arg == "--version" || arg == "--stamp") {
      if (!ParseInt32(value, number)) return Status::Usage(arg + " needs a 32-bit number");
      (arg == "--version" ? spec.version : spec.stamp) = number;
    } else {
      return Status::Usage("unknown option " + arg + " for release");
    }
  }
  if (spec.package.empty() || spec.out.empty() || spec.token.empty() || !spec.version)
    return Status::Usage("usage: stubpack release PACKAGE --out INFO --token PLAIN --version N [options]");
  // Refuses 0 and negatives, since agents read 0 as no release.
  if (*spec.version <= 0) return Status::Usage("--version must be above 0: agents take 0 for no release");
  // These inform options only make sense together with --inform, so they are refused without it.
  if (spec.informFile.empty() && (!spec.informMessage.empty() || spec.informScrambled || spec.informSize))
    return Status::Usage("--inform-message, --inform-scrambled and --inform-size need --inform FILE");
  if (spec.informScrambled && spec.informMessage.empty())
    return Status::Usage("--inform-scrambled needs --inform-message (stubpack scramble scrambles a finished file)");
  for (const auto& entry : spec.keys)
    if (entry.second.first == "DownloadURL_INFORM" && !stub::IsWebAddress(stub::CleanInformAddress(entry.second.second)))
      return Status::Usage("--inform-url must be an http:// or https:// address: agents open no other kind");
  return Status();
}

namespace {

// The SHA-256 of a whole file as published (signature included), in hex;
// empty when the file cannot be read to its end.
std::string FileSha256Hex(InputFile& file) {
  // Hashes in 64 KiB pieces. A read returning 0 before Size() makes the result empty, so a short
  // file never gets a partial digest.
  stub::Sha256 hash;
  std::string piece(1 << 16, '\0');
  for (uint64_t at = 0; at < file.Size();) {
    const size_t got = file.ReadAt(at, &piece[0], piece.size());
    if (got == 0) return "";
    hash.Add(piece.data(), got);
    at += got;
  }
  return stub::LowerHex(hash.Finish());
}

}  // namespace

Status WriteRelease(const ReleaseSpec& spec, uint32_t freshStamp, std::string& report) {
  InputFile package;
  if (!package.Open(spec.package)) return Status::Io("cannot read " + spec.package);
  const stub::TGFileInfo info(package);
  // These refusals all come before the information file is read or written.
  if (!info.Trailer().HasMagic()) return Status::Refused(spec.package + " is no package");
  if (info.IsUpdateAgent() || info.IsWebFront())
    return Status::Refused(spec.package + " is an update agent or internet front, not an update package");
  const std::optional<std::string> token = stub::TryUnscrambleToken(info.UpdateToken(false));
  if (!token || *token != spec.token)
    return Status::Refused(spec.package + " carries another token than the one given: agents would refuse it");
  // Agents get only the base name, which must pass the same name rule the package uses.
  const std::string name = BaseNameOf(spec.package);
  const std::string unsafe = stub::UnsafeNameReason(name);
  if (!unsafe.empty()) return Status::Refused("the package's name cannot be published: " + unsafe);

  IniText ini;
  std::string existing;
  // A missing file starts empty; an existing one is parsed so keys not set below are kept.
  if (IsRegularFile(spec.out)) {
    if (!ReadWholeFile(spec.out, existing)) return Status::Io("cannot read " + spec.out);
    ini = IniText::Parse(existing);
  }
  if (!spec.templateFile.empty()) {
    std::string text;
    if (!ReadWholeFile(spec.templateFile, text)) return Status::Io("cannot read " + spec.templateFile);
    // Merged after the existing file, so template values replace existing ones, and every set()
    // below replaces both.
    ini.Merge(IniText::Parse(text));
  }

  // Records every set() in order for the report; a key set twice appears twice.
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> written;
  auto set = [&](const std::string& section, const std::string& key, const std::string& value) {
    ini.Set(section, key, value);
    written.push_back({section, {key, value}});
  };
  set(kNewSetup, "NameOfUpdateFile", name);
  set(kNewSetup, "SizeOfUpdateFile", stub::IntToStr(int64_t(package.Size())));
  // Agents refuse a download whose digest differs, before anything else.
  const std::string packageDigest = FileSha256Hex(package);
  if (packageDigest.empty()) return Status::Io("cannot read " + spec.package + " to its end");
  set(kNewSetup, "SHA256OfUpdateFile", packageDigest);
  set(kNewSetup, "VersionNew", stub::IntToStr(*spec.version));
  // A stamp the agents have not seen makes them ask at once.
  const int32_t previous = int32_t(stub::StrToInt64Def(ini.Get(kNewSetup, "Stamp").value_or(""), 0));
  // Masks the fresh stamp to 31 bits so it is a non-negative int32; 0x80000005 becomes 5.
  int32_t stamp = spec.stamp ? *spec.stamp : int32_t(freshStamp & 0x7FFFFFFF);
  // Only a computed stamp is moved off the previous one: previous 1000 and fresh 1000 give 1001,
  // and INT32_MAX wraps to 1. An explicit --stamp is used even when equal.
  if (!spec.stamp && stamp == previous) stamp = stamp == INT32_MAX ? 1 : stamp + 1;
  set(kNewSetup, "Stamp", stub::IntToStr(stamp));
  if (spec.url) set(kNewSetup, "DownloadURL_UPDATE", *spec.url);
  if (spec.validVersions) set(kNewSetup, "ValidVersions", *spec.validVersions);
  // Option keys are applied in command-line order after the computed ones.
  for (const auto& entry : spec.keys) set(entry.first, entry.second.first, entry.second.second);
  if (!spec.informFile.empty()) {
    // Uses freshStamp as the seed, so inform files written at different seconds are scrambled
    // differently.
    if (Status prepared = PrepareInformFile(spec, freshStamp); !prepared.Ok()) return prepared;
    InputFile inform;
    if (!inform.Open(spec.informFile)) return Status::Io("cannot read " + spec.informFile);
    set("General", "AutoInform", "1");
    set("AutoInform", "NameOfInformFile", BaseNameOf(spec.informFile));
    set("AutoInform", "SizeOfInformFile", stub::IntToStr(int64_t(inform.Size())));
    if (spec.informSize) {
      set("AutoInform", "AutoInformW", stub::IntToStr(spec.informSize->first));
      set("AutoInform", "AutoInformH", stub::IntToStr(spec.informSize->second));
    }
    const std::string informDigest = FileSha256Hex(inform);
    if (informDigest.empty()) return Status::Io("cannot read " + spec.informFile + " to its end");
    set("AutoInform", "SHA256OfInformFile", informDigest);
  }
  // The address may come from --url, the template or the existing file; any one of them is enough.
  if (!ini.Get(kNewSetup, "DownloadURL_UPDATE"))
    return Status::Refused("no --url given and none in the file: agents would see no release");

  if (!WriteWholeFile(spec.out, ini.Text())) return Status::Io("cannot write " + spec.out);
  // An existing but empty file is reported as "wrote".
  report = (existing.empty() ? "wrote " : "updated ") + spec.out + "\n";
  for (const auto& entry : written)
    report += "  [" + entry.first + "] " + entry.second.first + "=" + entry.second.second + "\n";
  return Status();
}

}  // namespace stubpack

namespace stubpack {

Status RunRelease(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // Help is looked for anywhere in the arguments, even where it would be the value of another
    // option.
    if (arg == "--help" || arg == "-h") {
      std::cout << kReleaseHelp;
      return Status();
    }
  }
  ReleaseSpec spec;
  if (Status status = ParseRelease(args, spec); !status.Ok()) return status;
  // Seconds since 2020: a new stamp for every release made a second or more apart.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Two releases made in the same second get the same fresh value, which WriteRelease's
  // previous-stamp check then moves by one.
  const uint32_t fresh = uint32_t(std::chrono::duration_cast<std::chrono::seconds>(now).count() - 1577836800);
  std::string report;
  Status status = WriteRelease(spec, fresh, report);
  if (status.Ok()) std::cout << report;
  return status;
}

}  // namespace stubpack
