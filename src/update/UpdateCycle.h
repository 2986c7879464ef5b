// The decisions of one update cycle: which questions and notices the user
// gets, how the running product is brought to an end, whether it is started
// again, and the texts and command lines the cycle composes. The cycle itself
// (downloads, boxes, processes, the setup run) is app/UpdateCycle.win.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

namespace stub {

// The shut-down methods an information file may name, compared exactly.
constexpr PackedTextKey kShutDownMessageBox = "Issue a Message Box";
constexpr PackedTextKey kShutDownClose = "Using WM_CLOSE";
constexpr PackedTextKey kShutDownQuit = "Using WM_QUIT";
constexpr PackedTextKey kShutDownTerminate = "Using Terminate Process";
constexpr PackedTextKey kShutDownNone = "Don't Shut Down";

// What the agent sends to the running product.
enum class ShutDownAction : uint8_t { kNothing, kClose, kQuit, kTerminate };

struct ShutDownPlan {
  bool askUser = false;  // tell the user to close the product, again after each box, while it runs
  ShutDownAction action = ShutDownAction::kNothing;
  bool waitForEnd = false;  // wait, without a time limit, until the product has ended
};

// The plan for `method`. Any text that is none of the five (an empty one too)
// waits as the active methods do, and asks the user to close the product as
// the message-box method does, rather than waiting unseen. A product whose
// path could not be made (`productKnown` false) is left alone.
ShutDownPlan PlanShutDown(const std::string& method, bool productKnown);

// How the cycle speaks to the user at one point.
enum class Prompt : uint8_t { kNone, kNotice, kQuestion };

// Before the download (and, with `fetched`, before the install): nothing when
// the question is off or the user asked for this check, a notice when it is
// forced, a question otherwise.
Prompt QuestionPrompt(bool ask, bool force, bool interactiveCheck);
// After the setup run: only after success, when the finish is to be told or
// the user asked for the check; a question (restart now?) when a restart is due.
Prompt ClosingPrompt(bool installed, bool informFinish, bool interactiveCheck, bool restartDue);

// The texts of the download question, by "s" + id of the original file.
struct DownloadTexts {
  std::string s11, s12, s13, s18, s19;
};
// s11 followed by the tail the install question and the forcing pick, with
// PROG_NAME replaced by the product's name.
std::string DownloadQuestionText(const DownloadTexts& texts, bool askInstall, bool forceDownload,
                                 const std::string& programName);

// The product is started again only when the agent stopped it: it ran when
// the shut-down began and runs no more, and the information file asks for it.
bool RestartDue(bool restartProcess, bool wasRunning, bool runningNow);

// The switch that tells the install engine where the information file lies.
std::string OriginalInfoFileSwitch(const std::string& infoFilePath);
// The command line that starts a program by its absolute path: the path in
// double quotes, so that a path with blanks names that program and no other.
std::string QuotedProgramCommandLine(const std::string& programPath);

// How one cycle ended, for the check that ran it.
enum class UpdateOutcome : uint8_t {
  kNoRelease,  // the information file names no package: nothing was done
  kDeclined,   // the user said No to a question
  kFailed,     // the download or the setup run failed
  kInstalled,  // the setup run reported success
};

}  // namespace stub
