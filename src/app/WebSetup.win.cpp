// The internet front's setup: finds the real package beside the front or
// downloads it into a folder of this setup's own, makes sure it is the
// front's own product's package, runs it and deletes what it downloaded.
#include <windows.h>

#include "app/MainWindow.win.h"
#include "app/SetupFailure.h"
#include "app/StubMain.win.h"
#include "app/StubSetup.win.h"
#include "env/Switches.win.h"
#include "net/DownloadAbort.h"
#include "net/InetHTTP.win.h"
#include "net/ProgBar.win.h"
#include "package/ByteSource.win.h"
#include "package/PublisherCheck.win.h"
#include "package/TGFileInfo.h"
#include "package/UnPack.h"
#include "package/WebPackage.h"
#include "ui/MsgBox.win.h"
#include "util/Clock.win.h"
#include "util/CodeSize.h"
#include "util/DebugOut.win.h"
#include "util/Files.win.h"
#include "util/Handles.win.h"
#include "util/PackedText.h"

namespace stub {

namespace {

// How the front's attempt to get its package ended.
enum class Outcome { kReady, kDeclined, kFailed };

struct Attempt {
  Outcome outcome = Outcome::kReady;
  std::string error;        // what the user is told when it failed (markup)
  std::string packagePath;  // the package to run
  std::string address;      // where it came from, for the texts
};

Attempt Failed(Attempt attempt, const std::string& error) {
  attempt.outcome = Outcome::kFailed;
  attempt.error = error;
  return attempt;
}

// --- the HTTP client ------------------------------------------------------------------
// Empty when the system reports an internet connection, otherwise the
// front's text for a missing one with the system's detail.
std::string ConnectionProblem(const TGFileInfo& own) {
  std::string detail;
  if (IsInternetConnected(detail)) return std::string();
  std::string text = own.LangString("s12", PackedText("No valid Internet Connection.<p>Can not Download File!"));
  if (!detail.empty()) text.append("<P><P>").append(detail);
  return text;
}

// Fetches `address` into `destination`; empty on success, else why not.
std::string Fetch(HWND owner, const std::string& address, const std::string& destination) {
  std::string error, content;
  HTTP_DownloadFile(owner, address, destination, error, ProgressNotifier(), content);
  return error;
}

// The 404 text when `file` is a web server's error page, else `message`.
std::string ErrorPageOr(const std::string& file, const std::string& address, const std::string& message) {
  std::string text = message;
  MakeNotFoundText(file, "", address, false, text);
  return text;
}

// Opens a file shared with readers only: while the handle lives nobody can
// write, replace or delete the file, and the extraction can still read it.
KernelHandle HoldAgainstWriters(const std::string& path) {
  return KernelHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

// --- the steps --------------------------------------------------------------------------
// The download question; true to go on.
bool DownloadWanted(const TGFileInfo& own) {
  const std::string question = own.LangString(
      "s11",
      PackedText(
          "<b>INTERNET DOWNLOAD</b><p><p>Vireo will download the Setup File from the Internet...<p>Please make sure "
          "your Internet connection is properly set.<p><p>Continue with Setup?<p><P>Size: <SIZE> MB<P>"));
  return MsgYesNo(0, DownloadQuestionText(question, own.WebPackageSize()), own.LangString("Confirm", "Confirm"),
                  own.LangString("BtnText", PackedText(kDefaultButtonList)), own.Charset(), 0);
}

// Downloads the package into `folder`, a folder this setup made for it.
Attempt Download(const TGFileInfo& own, const std::string& source, const std::string& packageName,
                 const std::string& folder, bool hidden) {
  Attempt attempt;
  attempt.address = PackageAddress(source, packageName);
  attempt.packagePath = PathIn(folder, DownloadFileName(packageName));
  SetStatusText(own.LangString("s10", PackedText("Downloading File...")), own.FontName(), own.Charset(),
                own.FontSize());
  if (own.ShowActivityBar()) ShowActivityBar();
  if (own.ConfirmDownload() && !hidden && !DownloadWanted(own)) {
    attempt.outcome = Outcome::kDeclined;
    return attempt;
  }
  const std::string offline = ConnectionProblem(own);
  if (!offline.empty()) return Failed(attempt, offline);

  SetDownloadAbort(false);
  EnsureProgressNotifier(ProgressCallback);
  DebugProcessLine(PackedPattern("==== RunWebPackage: %s >> %s"), attempt.address.c_str(), attempt.packagePath.c_str());
  const int64_t started = MillisecondClock();
  std::string error = Fetch(hidden ? nullptr : MainWindowHandle(), attempt.address, attempt.packagePath);
  // A body that ended early never takes the destination's name.
  if (error.empty() && !FileExists(attempt.packagePath)) error = IncompleteDownloadText(attempt.address);
  if (error.empty())
    DebugProcessLine(PackedPattern("==== RunWebPackage: downloaded %lld bytes in %lld ms"),
                     FileSizeByName(attempt.packagePath), MillisecondClock() - started);
  // The pauses let a person see the full bar; nobody looks at a hidden setup.
  if (!hidden) WaitWithMessages(0, 300);
  ProgressCallback(0, 0, 10, 0, 1, nullptr);
  if (!hidden) WaitWithMessages(0, 700);
  if (!error.empty()) {
    attempt = Failed(attempt, error);
    if (DownloadAborted()) attempt.outcome = Outcome::kDeclined;
  }
  return attempt;
}

// When the front carries its publisher's pin, the package it runs (downloaded
// or found beside it) must be signed with that publisher's key.
std::string PublisherRefusal(const TGFileInfo& own, const Attempt& attempt) {
  const std::string pin = own.WebPublisherPin();
  if (pin.empty()) return std::string();
  const std::string problem = PublisherSignatureProblem(attempt.packagePath, pin);
  if (problem.empty()) return std::string();
  DebugProcessLine(PackedPattern("==== RunWebPackage: refused %s: %s"), attempt.address.c_str(), problem.c_str());
  return NotFromPublisherText(attempt.address);
}

// Whether the package may run as this front's real package; the error text when not.
std::string RefusalOf(const TGFileInfo& own, const Attempt& attempt, bool downloaded) {
  FileSource file;
  if (!file.Open(attempt.packagePath))
    return DamagedPackageMessage(own, attempt.address, PackedText("It cannot be read."));
  const RealPackageCheck check =
      CheckRealPackage(file, own, downloaded ? AnnouncedPackageSize(own.WebPackageSize()) : -1);
  if (check.fault != RealPackageFault::kNone)
    DebugProcessLine(PackedPattern("==== RunWebPackage: refused %s: %s"), attempt.address.c_str(),
                     check.detail.c_str());
  switch (check.fault) {
    case RealPackageFault::kNone:
      return PublisherRefusal(own, attempt);
    case RealPackageFault::kNotAPackage:
      return ErrorPageOr(attempt.packagePath, attempt.address,
                         DamagedPackageMessage(own, attempt.address, check.detail));
    case RealPackageFault::kDamaged:
      return DamagedPackageMessage(own, attempt.address, check.detail);
    case RealPackageFault::kWrongSize:
      return WrongSizeText(attempt.address, check.detail);
    case RealPackageFault::kForeignToken:
      return PackedText("Bad Secret Token!");
  }
  return std::string();
}

}  // namespace

STUB_OWN_FRAME void RunWebPackage(const std::string& tempFolder, const std::string& source,
                                  const std::string& packageName) {
  const TGFileInfo& own = OwnPackage();
  const bool hidden = SetupShowsNoWindow();

  // The download folder is this setup's own, so no other program can have
  // planted or be writing the file it runs; it goes whatever the outcome.
  const std::string downloadFolder = tempFolder + PackedText("\\download");
  Attempt attempt;
  attempt.packagePath = LocalPackagePath(source, packageName);
  attempt.address = attempt.packagePath;
  const bool download = !FileExists(attempt.packagePath);
  if (download) {
    DeleteTree(downloadFolder, true);
    attempt = CreateFolderTree(downloadFolder) ? Download(own, source, packageName, downloadFolder, hidden)
                                               : Failed(attempt, CreateFolderFailureText(downloadFolder, ""));
  }
  if (attempt.outcome == Outcome::kReady) {
    // From its check to the end of its run the package stays the one checked.
    const KernelHandle hold = HoldAgainstWriters(attempt.packagePath);
    const std::string refusal =
        hold ? RefusalOf(own, attempt, download)
             : DamagedPackageMessage(own, attempt.address,
                                     PackedText("It cannot be read, or another program is writing it."));
    if (refusal.empty())
      RunSetup(tempFolder, attempt.packagePath, "", ArgumentTail(), !hidden);
    else
      attempt = Failed(attempt, refusal);
  }
  if (download) DeleteTree(downloadFolder, true);

  if (attempt.outcome == Outcome::kDeclined) SetProcessExitCode(kExitSetupCancelled);
  if (attempt.outcome == Outcome::kFailed) {
    SetProcessExitCode(kExitSetupFailed);
    DebugProcessLine(PackedPattern("==== RunWebPackage: %s"), attempt.error.c_str());
  }
  if (!attempt.error.empty() && attempt.outcome != Outcome::kReady)
    MsgError(0, attempt.error, own.LangString("Error", "Error"),
             own.LangString("BtnText", PackedText(kDefaultButtonList)), own.Charset());
}

}  // namespace stub
