// The pure rules of the setup run: the install engine's command line, the
// protocol names shared with the engine, and the texts of the temp-space question.
#pragma once

#include <cstdint>
#include <string>

#include "util/FunctionRef.h"

namespace stub {

// "_" + the thread id: names the completion atom and the engine dialog class.
std::string ThreadTag(uint32_t threadId);
// The global atom the engine deletes when the installation completed.
std::string CompletionAtomName(const std::string& threadTag);
// The class of the engine's dialog windows, which the setup waits for.
std::string EngineDialogClass(const std::string& threadTag);

// Deletes a switch and its value (up to the next "/" or the end); the blank
// before it stays. The name is matched with exact case.
std::string RemoveSwitch(const std::string& commandLine, const std::string& name);

struct EngineLaunch {
  std::string tempFolder;     // where the package was extracted, no trailing backslash
  std::string engineEntry;    // the engine block's name, possibly "Engine.exe*extra switches"
  std::string extraSwitches;  // the setup's argument tail, or what the update cycle passes
  std::string threadTag;
  std::string ownPath;        // the running program's full path
  bool isUpdateAgent = false;
};

// The engine's command line: engine path, extra switches, the engine block's
// switches, /TH_ID=, /OriginExe= unless present, /AutoUpdateProg for an agent;
// without the two disk-spanning switches.
std::string EngineCommandLine(const EngineLaunch& launch);
// The engine file named by the engine entry (the text before any "*").
std::string EngineFileName(const std::string& engineEntry);

// A byte count in megabytes: 3 decimals below 1 MB, 2 up to 10 MB, 1 above,
// halves rounded up; "." as separator whatever the locale. Negative counts as 0.
std::string MBText(int64_t bytes);

// Looks a text of the package's language table up: key, English default (both
// the program's own constants, hence C strings). Borrowed for the call.
using LangLookup = FunctionRef<std::string(const char* key, const char* fallback)>;

// The temp-space question, or empty when nothing needs asking: asked when the
// package wants the notice (option bit 0) or when space is short.
std::string TempSpaceQuestion(bool noticeOption, const std::string& folder, int64_t needed, int64_t available,
                              LangLookup lang);

}  // namespace stub
