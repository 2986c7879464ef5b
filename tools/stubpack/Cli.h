// The command line of stubpack: parsing into what to do, and the help texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Builder.h"
#include "Failure.h"

namespace stubpack {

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

// Parses `args` (without the program name). A usage failure for a wrong
// command line, an I/O failure for a file that an option reads (--lang-file,
// --append-file, --web-size-of, --dir). Other paths are read when building.
Status ParseCommandLine(const std::vector<std::string>& args, Invocation& invocation);

// Reads [NAME] sections of KEY=VALUE lines into languages.
Status ReadLanguageFile(const std::string& path, std::vector<LanguageSpec>& languages);

// Help texts: the overview, or one command's. The build options' help is
// made from the same table that parses them.
std::string HelpText(const std::string& topic);
extern const char kVersionText[];

}  // namespace stubpack
