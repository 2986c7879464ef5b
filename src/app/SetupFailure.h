// What a setup that ends without running its engine tells: the text of its
// one box, in the package's words, and its exit code. The extraction reports
// what went wrong as a value; the words are chosen here, where the package's
// language table is at hand.
#pragma once

#include <cstdint>
#include <string>

#include "package/SetupCommand.h"
#include "package/UnPack.h"

namespace stub {

// The failing file and its drive as they were when a save failed.
struct SaveState {
  int64_t fileSize = 0;
  double bytesFree = 0;
};

// The markup text of the box for an extraction that did not end in kDone, or
// empty when there is nothing to tell (the user cancelled).
std::string FailureText(const ExtractOutcome& outcome, LangLookup lang, const SaveState& state);

// The process exit code for an extraction that did not end in kDone
// (util/ExitCodes.h): cancelled 2; a damaged, incomplete or missing package 1;
// a full disk 4; any other folder or file that could not be written 5.
uint32_t FailureExitCode(const ExtractOutcome& outcome);

// The texts of the boxes (markup).
std::string CreateFolderFailureText(const std::string& folder, const std::string& systemError);
std::string SaveFailureText(const std::string& target, const std::string& systemError, uint64_t dataSize,
                            int64_t fileSize, double bytesFree);
// A damaged package: the package's own words ("s7") when its language table
// has them, otherwise a plain English text naming the file; then what was found.
std::string DamagedPackageMessage(LangLookup lang, const std::string& packagePath, const std::string& detail);

}  // namespace stub
