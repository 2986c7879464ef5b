/*
 * Fetches the agent's files (the information file, an update package or an inform file) from a
 * folder copy when one exists, otherwise from the web, and decides whether what came may be used.
 * FetchAgentFile does the work: it maps base and name to a folder path and a web address, refuses
 * file names from the server that RefusedServerName objects to, shows the main window for an
 * update download that needs confirmation, stores the content beside the program, and checks a
 * package or inform file's digest, token and publisher signature. DownloadFileAU reduces its
 * result to a flag and an error text.
 */
#include "app/AgentDownload.win.h"

#include <windows.h>

#include "app/AgentBoxes.win.h"
#include "app/MainWindow.win.h"
#include "app/StubMain.win.h"
#include "app/WebSource.win.h"
#include "env/ShellFolders.win.h"
#include "env/Trace.win.h"
#include "net/DownloadAbort.h"
#include "package/PublisherCheck.win.h"
#include "package/TGFileInfo.h"
#include "package/Token.h"
#include "package/WebPackage.h"
#include "update/AgentState.win.h"
#include "update/Settings.win.h"
#include "update/UpdateSource.h"
#include "util/Clock.win.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

namespace {

// The folder copy's progress: ten steps of 300 ms, so the user sees it happen.
void AnimateFolderCopy() {
  // Starts a bar of ten steps, advances it once every 300 ms while messages are dispatched, then
  // clears it: about three seconds in all.
  ProgressCallback(0, 0, 10, 0, 1, nullptr);
  for (int i = 0; i < 10; ++i) {
    ProgressCallback(1, 0, 0, 0, 0, nullptr);
    WaitWithMessages(50, 300);
  }
  ProgressCallback(0, 0, 0, 0, 0, nullptr);
}

void ShowMainWindow(bool show) {
  if (HWND window = MainWindowHandle()) ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

// The notice after a failed package or inform download that the user was to see.
std::string FailureNotice(const OriginalSettings& original, const std::string& source) {
  // An aborted download gets text 3 alone; otherwise the source comes first, then text 4 for a
  // folder source or text 5 for a web one.
  if (DownloadAborted()) return original.AutoUpdateText(3);
  return Format(PackedPattern("%s<P><P>%s"), source.c_str(),
                original.AutoUpdateText(IsFolderSource(source) ? 4 : 5).c_str());
}

// Why a fetched package or inform file may not be used: the trace's reason
// and the user's text, both empty when it may. In this order: the digest the
// information file publishes, the agent's token, and for a package the
// signature of the publisher whose key the agent carries.
struct Refusal {
  std::string reason;
  std::string text;
};

Refusal RefusalOf(const std::string& path, DownloadKind kind, const std::string& address) {
  // The digest compared is the one the information file publishes for this kind of file.
  const std::string published =
      kind == kUpdateDownload ? InfoFile().SHA256OfUpdateFile() : InfoFile().SHA256OfInformFile();
  const std::string digestProblem = PublishedDigestProblem(path, published);
  if (!digestProblem.empty()) return {digestProblem, NotAsPublishedText(address)};
  if (!TokenMatches(path, kind)) {
    const char* badToken = PackedText("Bad Secret Token!");
    return {badToken, badToken};
  }
  const std::string pin = OwnPackage().PublisherPin();
  // The signature is checked only for an update package, and only when the own package carries a
  // publisher pin; an empty pin skips the check.
  if (kind == kUpdateDownload && !pin.empty()) {
    const std::string signatureProblem = PublisherSignatureProblem(path, pin);
    if (!signatureProblem.empty()) return {signatureProblem, NotFromPublisherText(address)};
  }
  return {};
}

}  // namespace

std::vector<std::string> OwnAgentFileNames() {
  const TGFileInfo& own = OwnPackage();
  return AgentOwnFileNames(own.AgentFileName(), own.OriginalFileName(), own.InfoFileName());
}

void SetDownloadCaption(DownloadKind kind) {
  const OriginalSettings original = OriginalFile();
  // Caption texts: 32 for an update, 33 for an inform file, 31 for any other kind, such as the
  // information file.
  const int id = kind == kUpdateDownload ? 32 : kind == kInformDownload ? 33 : 31;
  SetStatusText(original.AutoUpdateText(id), original.FontName(), original.CharSet(), original.FontSize());
}

bool TokenMatches(const std::string& path, DownloadKind kind) {
  // The running package's token is the reference: an update package's own is read from its file,
  // an inform file's from its text and unscrambled first; any other kind never matches.
  const std::string own = OwnPackage().UpdateToken(true);
  if (kind == kUpdateDownload) return TGFileInfo(path).UpdateToken(true) == own;
  if (kind == kInformDownload) {
    std::string content;
    ReadFileText(path, 0, content);
    return UnscrambleToken(InformFileToken(content)) == own;
  }
  return false;
}

DownloadResult FetchAgentFile(const std::string& base, const std::string& name, DownloadKind kind) {
  DownloadResult result;
  const AgentState& agent = Agent();
  const OriginalSettings original = OriginalFile();
  const SourceAddress address = SourceAddressFor(base, name, agent.testMode, agent.testModeURL);
  // The stored copy goes in the program's folder under the address's file name.
  const std::string stored = GetExeDir(true) + address.name;
  // The source starts as the folder path and becomes the web address only when the web is used.
  result.source = address.folderPath;

  DebugProcessLine(PackedPattern("DownloadFileAU: %s"), result.source.c_str());
  WriteTraceF(PackedPattern("TestMode=%s"), BoolText(agent.testMode));
  // The information file's name is the package's own; the others come from the server.
  if (kind != kInfoDownload) {
    // A refused name returns at once with fetched false and no error text, before any window or
    // download.
    const std::string refused = RefusedServerName(name, OwnAgentFileNames());
    if (!refused.empty()) {
      WriteTraceF(PackedPattern("ERROR: refused file name \"%s\": %s"), name.c_str(), refused.c_str());
      return result;
    }
  }
  WriteTraceF(PackedPattern("Download START: %s"), result.source.c_str());

  // The window is shown only for an update download that asks for confirmation, and only when the
  // user did not start the check.
  const bool showWindow =
      kind == kUpdateDownload && InfoFile().RequestConfirmationBeforeDownload() && agent.interactiveCheck != 1;
  if (showWindow) ShowMainWindow(true);
  SetDownloadCaption(kind);

  std::string content;
  std::string target;
  // A folder copy wins over the web; for a package or inform file its content is copied to the
  // stored path, and an empty copy leaves target empty, so gotContent ends false.
  if (FileExists(address.folderPath)) {
    ReadFileText(address.folderPath, 0, content);
    if (kind != kInfoDownload && !content.empty()) {
      target = stored;
      WriteTextFile(target, content, 0, false);
      if (showWindow) AnimateFolderCopy();
    }
  } else if (std::string offline; !address.webAddress.empty() && WebConnected(offline)) {
    WaitWithMessages(50, 500);
    result.source = address.webAddress;
    SetDownloadAbort(false);
    // For the information file target stays empty; its content is written to the stored path
    // below.
    if (kind != kInfoDownload) target = stored;
    WebDownload(agent.interactiveCheck == 1, result.source, target, result.errorText, content);
    WaitWithMessages(50, 500);
  }
  if (showWindow) ShowMainWindow(false);
  WriteTraceF(PackedPattern("Download END:   %s"), result.source.c_str());

  if (kind == kInfoDownload) {
    result.gotContent = !content.empty();
    // Content that came without an error still goes through WebNotFoundText, which may set an
    // error text.
    if (result.errorText.empty() && !content.empty()) WebNotFoundText("", content, result.source, result.errorText);
    result.fetched = result.errorText.empty() && !content.empty();
    // The information file's content is stored even when it is empty or came with an error.
    WriteTextFile(stored, content, 0, false);
    // An error text starting with '3' is cleared after fetched was decided, so the result is not
    // fetched yet carries no error.
    if (!result.errorText.empty() && result.errorText[0] == '3') result.errorText.clear();
    return result;
  }

  // For a package or inform file, content counts as got only when the target file exists.
  result.gotContent = !target.empty() && FileExists(target);
  if (result.errorText.empty()) {
    const Refusal refusal = RefusalOf(target, kind, result.source);
    result.fetched = refusal.reason.empty();
    if (!result.fetched) {
      std::string message = refusal.text;
      WebNotFoundText(target, "", result.source, message);
      // A refused file is deleted, and the user sees the refusal text as WebNotFoundText shaped
      // it.
      if (!target.empty()) DeleteFileA(target.c_str());
      WriteTraceF(PackedPattern("ERROR: %s refused: %s"), target.c_str(), refusal.reason.c_str());
      AgentError(0, message, original);
    }
  } else if (result.source.size() > 2 && InfoFile().RequestConfirmationBeforeDownload()) {
    result.errorText = FailureNotice(original, result.source);
    WriteTraceF(PackedPattern("ATTENTION: %s"), result.errorText.c_str());
    AgentWarning(0, result.errorText, original);
  }
  return result;
}

bool DownloadFileAU(const std::string& base, const std::string& name, DownloadKind kind, std::string& errorText) {
  const DownloadResult result = FetchAgentFile(base, name, kind);
  errorText = result.errorText;
  return result.fetched;
}

}  // namespace stub
