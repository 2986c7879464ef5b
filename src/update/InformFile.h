// The inform file a publisher puts beside the update package: five parts, the
// first four each ended by "|":
//
//   anything | token | anything | anything | message (the rest, "|" included)
//
// The token is written as the package's UpdateToken is (scrambled); the
// whole file may also be scrambled as a text ("Scrambled=01" at its start).
#pragma once

#include <string>

namespace stub {

struct InformFileParts {
  std::string token;    // as written: still scrambled
  std::string message;  // what the inform dialog shows
};

// The parts of an inform file's content, after undoing a whole-text
// scrambling. Where a "|" is missing, the parts from there on are empty.
InformFileParts SplitInformFile(const std::string& content);

}  // namespace stub
