// The command line of stubpack: parsing into what to do, and the help texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Builder.h"

namespace stubpack {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // verify found problems, or a build was refused
constexpr int kExitUsage = 2;   // the command line is wrong
constexpr int kExitIo = 3;      // a file could not be read or written

enum class Command { kHelp, kVersion, kBuild, kInfo, kVerify, kTokenScramble, kTokenUnscramble, kScramble, kUnscramble };

struct Invocation {
  Command command = Command::kHelp;
  std::string helpTopic;      // for kHelp: "", "build", "info", ...
  BuildSpec build;            // for kBuild
  bool seedGiven = false;
  bool quiet = false;
  std::vector<std::string> operands;  // paths, token texts
  int scrambleKey = -1;       // for kScramble: -1 draws it from the seed
};

// Parses `args` (without the program name). False with a message in `error`
// for a wrong command line. Files named by --dir are listed here; other
// paths are checked when building.
bool ParseCommandLine(const std::vector<std::string>& args, Invocation& invocation, std::string& error);

// "12", "64k", "1M", "2G" (1024-based) as a byte count; false when not a size.
bool ParseSize(const std::string& text, uint64_t& bytes);
// A time for --time: "file" (unset), "none" (0), a DOS value in decimal or
// 0x hex, or YYYY-MM-DD[THH:MM[:SS]] local time.
bool ParseTime(const std::string& text, std::optional<uint32_t>& dosTime);
// "\xNN", "\\", "\n", "\t" in a text given on the command line.
std::string Unescape(const std::string& text);
// Reads [NAME] sections of KEY=VALUE lines into languages.
bool ReadLanguageFile(const std::string& path, std::vector<LanguageSpec>& languages, std::string& error);

// Help texts: the overview, or one command's.
std::string HelpText(const std::string& topic);
extern const char kVersionText[];

}  // namespace stubpack
