// The setup run through its seam: real packages unpacked into real folders,
// while the window, the boxes, the drives, the engine's process and the clock
// are a world that records what was asked and answers at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/StubSetup.win.h"
#include "package/SetupCommand.h"
#include "package/TGFileInfo.win.h"
#include "platform_support.h"
#include "util/ExitCodes.h"
#include "util/Files.win.h"

using namespace stub;

namespace {

// One recorded question or error box: its text, caption, button list and charset.
struct Box {
  std::string text, caption, buttons;
  int32_t charset;
};

// Implements both seams in one object; ExtractionUi returns the same object, so prompts during
// unpacking are recorded too. Tests set the answer fields before RunSetup and check the record
// fields after it.
class RecordingWorld : public SetupWorld, public ExtractUi {
 public:
  // SetupWorld
  void ShowActivityBar() override {}
  void SetStatusText(const std::string& text, const std::string&, int32_t, int32_t) override { status = text; }
  void ShowMainWindow(bool shown) override { windowShown.push_back(shown); }
  ExtractUi& ExtractionUi() override { return *this; }
  bool AskYesNo(const std::string& text, const std::string& caption, const std::string& buttons,
                int32_t charset) override {
    questions.push_back({text, caption, buttons, charset});
    return answerYes;
  }
  void ShowError(const std::string& text, const std::string& caption, const std::string& buttons,
                 int32_t charset) override {
    errors.push_back({text, caption, buttons, charset});
  }
  bool ForcePrompt() override { return false; }
  // Without a freeBytes function every folder reports 1e12 bytes, so the space check passes.
  double FreeBytes(const std::string& folder) override { return freeBytes ? freeBytes(folder) : 1e12; }
  // Counts the lookups. An empty roomier, the default, means no roomier folder was found.
  std::string RoomierTempFolder() override {
    ++roomierLooks;
    return roomier;
  }
  bool StartEngine(const std::string& commandLine, bool shown) override {
    engineLines.push_back(commandLine);
    engineShown = shown;
    return engineStarts;
  }
  // onEngine runs in place of the engine's lifetime before the exit code is returned, so a test
  // can act as the engine, for example by deleting the atom.
  uint32_t WaitForEngine() override {
    if (onEngine) onEngine();
    return engineExitCode;
  }
  void WaitForEngineDialogs(const std::string& dialogClass) override { dialogClasses.push_back(dialogClass); }
  // Pauses add up here instead of sleeping, so the run takes no real time and the total can be
  // checked.
  void Wait(uint32_t milliseconds) override { waited += milliseconds; }
  // ExtractUi
  void Progress(int32_t, int32_t, int32_t, int32_t) override {}
  // Always declines, so a request for another disk ends extraction instead of waiting.
  bool AskForDisk(const std::string& text, const std::string&, const std::string&, int32_t) override {
    diskQuestions.push_back(text);
    return false;
  }

  // What the world answers.
  std::function<double(const std::string&)> freeBytes;
  std::string roomier;
  bool answerYes = true;
  bool engineStarts = true;
  uint32_t engineExitCode = 0;
  std::function<void()> onEngine;
  // What it was asked.
  std::string status;
  std::vector<bool> windowShown;
  std::vector<Box> questions, errors;
  std::vector<std::string> diskQuestions, engineLines, dialogClasses;
  bool engineShown = false;
  int roomierLooks = 0;
  uint64_t waited = 0;
};

const uint32_t kThread = 42;
// The setup's atom for thread 42; the same 42 appears in /TH_ID=_42 and in the dialog class
// suffix.
const char kAtom[] = "AutoUpdateAtomTokenByVireo_42";

// A package of a few files built by the Windows stubpack.
class Packages {
 public:
  Packages() {
    // The readme's 14 bytes reappear as "Data Size: <T>14 Bytes" in the save-failure text.
    test::Put(dir_.Path("Engine.exe"), std::string(3000, 'E'));
    test::Put(dir_.Path("readme.txt"), "Read me first.");
  }
  std::string Build(const std::string& name, const std::string& extra) const {
    const std::string out = dir_.Path(name);
    // Uses a fixed --seed 5. Any extra options go just before --out.
    const std::string line = "\"" + test::BesideTests("stubpack.exe") + "\" build --quiet --seed 5 --stub \"" +
                             test::BesideTests("stub.exe") + "\" --engine \"" + dir_.Path("Engine.exe") +
                             "*/x\" --file \"" + dir_.Path("readme.txt") + "\" " + extra + " --out \"" + out + "\"";
    DWORD code = 99;
    // Failures are only reported, so Build still returns the output path.
    EXPECT_TRUE(test::RunAndWait(line, 60000, &code)) << line;
    EXPECT_EQ(code, 0u) << line;
    return out;
  }
  std::string Path(const std::string& name) const { return dir_.Path(name); }

 private:
  test::TempDir dir_;
};

// Every request carries the switches /lang=DE, a fixed own path and thread 42; foreground false
// stands for a hidden setup.
SetupRequest Request(const std::string& package, const std::string& folder, bool foreground = true) {
  SetupRequest request;
  request.tempFolder = folder;
  request.packagePath = package;
  request.extraSwitches = "/lang=DE";
  request.foreground = foreground;
  request.ownPath = "C:\\Downloads\\Setup.exe";
  request.threadId = kThread;
  return request;
}

// Deleting the atom is how the engine marks the installation as complete.
void CompleteInstallation() { GlobalDeleteAtom(GlobalFindAtomA(kAtom)); }

}  // namespace

TEST(SetupRun, StartsTheEngineWithItsCommandLineAndHandsItsCodeOn) {
  Packages p;
  const std::string package = p.Build("Setup.exe", "");
  const std::string folder = p.Path("temp");
  RecordingWorld world;
  world.engineExitCode = 7;
  world.onEngine = CompleteInstallation;  // the engine completed the installation

  const SetupResult result = RunSetup(Request(package, folder), world);

  ASSERT_EQ(world.engineLines.size(), 1u);
  // The engine runs from the temp folder. The request's switches come first, then /x, the thread
  // id and the quoted path of the setup itself.
  EXPECT_EQ(world.engineLines[0],
            "\"" + folder + "\\Engine.exe\" /lang=DE /x /TH_ID=_42 /OriginExe=\"C:\\Downloads\\Setup.exe\"");
  EXPECT_TRUE(world.engineShown);
  EXPECT_EQ(test::Slurp(folder + "\\readme.txt"), "Read me first.");
  EXPECT_EQ(world.dialogClasses, std::vector<std::string>{".SDialog_Class_Name._42"});
  EXPECT_EQ(result.exitCode, 7u);
  EXPECT_TRUE(result.completed);
  EXPECT_EQ(GlobalFindAtomA(kAtom), 0) << "the atom is gone";
  EXPECT_TRUE(world.errors.empty());
  EXPECT_TRUE(world.questions.empty());
  EXPECT_EQ(world.status, "Extracting Files...");
  EXPECT_EQ(world.windowShown, (std::vector<bool>{true, false})) << "shown to unpack, hidden for the engine";
  // 4000 ms of pauses were asked of the world, none of them slept.
  EXPECT_EQ(world.waited, 4000u) << "the pauses went through the world's clock";

  // An engine that keeps the atom did not complete; the setup deletes the atom itself.
  RecordingWorld kept;
  // Each run unpacks into its own folder. Without onEngine the atom stays, so completed is false
  // and the setup removes the atom.
  const SetupResult notCompleted = RunSetup(Request(package, p.Path("temp2"), false), kept);
  EXPECT_FALSE(notCompleted.completed);
  EXPECT_FALSE(kept.engineShown) << "a hidden setup starts its engine hidden";
  EXPECT_EQ(GlobalFindAtomA(kAtom), 0);

  // An engine that cannot be started is a failure, not success.
  RecordingWorld broken;
  broken.engineStarts = false;
  // An engine that cannot start yields kExitSetupFailed and still leaves no atom behind.
  const SetupResult failed = RunSetup(Request(package, p.Path("temp3")), broken);
  EXPECT_EQ(failed.exitCode, kExitSetupFailed);
  EXPECT_FALSE(failed.completed);
  EXPECT_EQ(GlobalFindAtomA(kAtom), 0);
}

TEST(SetupRun, AFullTempDriveMovesToARoomierOneOrAsks) {
  Packages p;
  const std::string package = p.Build("Setup.exe", "");
  const std::string temp = p.Path("temp"), roomier = p.Path("roomier");
  CreateDirectoryA(temp.c_str(), nullptr);
  // Only the exact temp path reports 10 bytes free; every other folder reports 1e12.
  auto fullTemp = [temp](const std::string& folder) { return folder == temp ? 10.0 : 1e12; };

  RecordingWorld moved;
  moved.freeBytes = fullTemp;
  moved.roomier = roomier;
  const SetupResult result = RunSetup(Request(package, temp), moved);
  ASSERT_EQ(moved.engineLines.size(), 1u);
  // rfind with position 0 tests for a prefix: the engine started from the roomier folder.
  EXPECT_EQ(moved.engineLines[0].rfind("\"" + roomier + "\\Engine.exe\" ", 0), 0u) << moved.engineLines[0];
  EXPECT_TRUE(moved.questions.empty()) << "the roomier drive has room: nothing to ask";
  // The roomier folder is removed after the run, while the caller's temp folder remains.
  EXPECT_FALSE(DirectoryExists(roomier)) << "the roomier folder goes with the run";
  EXPECT_TRUE(DirectoryExists(temp)) << "the caller's folder stays for the caller";
  EXPECT_EQ(result.exitCode, 0u);

  // No roomier drive: the user is asked, and No ends the setup as declined.
  RecordingWorld asked;
  asked.freeBytes = fullTemp;
  asked.answerYes = false;
  const SetupResult declined = RunSetup(Request(package, temp), asked);
  EXPECT_EQ(asked.roomierLooks, 1);
  ASSERT_EQ(asked.questions.size(), 1u);
  EXPECT_NE(asked.questions[0].text.find("Limited Free Space on your Temp Drive!"), std::string::npos)
      << asked.questions[0].text;
  EXPECT_EQ(asked.questions[0].caption, "Confirm");
  EXPECT_TRUE(asked.engineLines.empty());
  EXPECT_FALSE(FileExists(temp + "\\readme.txt")) << "nothing unpacked";
  EXPECT_EQ(declined.exitCode, kExitSetupCancelled);

  // Hidden: nobody is asked; the setup tries the drive it has.
  RecordingWorld hidden;
  hidden.freeBytes = fullTemp;
  // A hidden setup skips the question and starts the engine from the crowded folder.
  RunSetup(Request(package, temp, false), hidden);
  EXPECT_TRUE(hidden.questions.empty());
  EXPECT_EQ(hidden.engineLines.size(), 1u);
}

TEST(SetupRun, ABadChecksumIsOneBoxInThePackagesWordsAndNoEngine) {
  Packages p;
  // The language choice is reset before and after the run, so the package's ENGLISH choice does
  // not reach other tests.
  ProcessLanguageChoice() = LanguageChoice();
  // The package supplies the box's text (s7), caption (Error), charset and buttons; the error box
  // must show exactly these.
  const std::string package = p.Build("Bad.exe", "--wrong-checksum --lang ENGLISH --text \"s7=Broken<P>Get it again\" "
                                                 "--text Error=Fehler --text Charset=238 --text \"BtnText=|&Gut|\"");
  RecordingWorld world;
  const SetupResult result = RunSetup(Request(package, p.Path("temp")), world);
  ProcessLanguageChoice() = LanguageChoice();
  ASSERT_EQ(world.errors.size(), 1u);
  EXPECT_EQ(world.errors[0].text, "Broken<P>Get it again");
  EXPECT_EQ(world.errors[0].caption, "Fehler");
  EXPECT_EQ(world.errors[0].buttons, "|&Gut|");
  EXPECT_EQ(world.errors[0].charset, 238);
  EXPECT_TRUE(world.engineLines.empty());
  EXPECT_EQ(result.exitCode, kExitSetupFailed);
  EXPECT_FALSE(result.completed);
}

TEST(SetupRun, AHiddenSetupShowsNoBoxThatWaits) {
  Packages p;
  const std::string bad = p.Build("Bad.exe", "--wrong-checksum");
  // A failed checksum and a corrupted block with the checksum off must both fail silently when
  // hidden.
  const std::string damaged = p.Build("Damaged.exe", "--checksum off --corrupt-block 2");
  for (const std::string& package : {bad, damaged}) {
    RecordingWorld world;
    const SetupResult result = RunSetup(Request(package, p.Path("temp"), false), world);
    EXPECT_TRUE(world.errors.empty()) << package;
    EXPECT_TRUE(world.questions.empty()) << package;
    EXPECT_TRUE(world.engineLines.empty()) << package;
    EXPECT_EQ(result.exitCode, kExitSetupFailed) << package;
  }
}

TEST(SetupRun, AFileThatCannotBeSavedEndsTheSetup) {
  Packages p;
  const std::string package = p.Build("Setup.exe", "");
  const std::string folder = p.Path("temp");
  CreateDirectoryA(folder.c_str(), nullptr);
  // A folder at readme.txt's name makes writing that file fail. The text starts with the file's
  // path, and the exit code is kExitCannotWrite.
  CreateDirectoryA((folder + "\\readme.txt").c_str(), nullptr);  // no file can be written at its name
  RecordingWorld world;
  const SetupResult result = RunSetup(Request(package, folder), world);
  EXPECT_TRUE(world.engineLines.empty()) << "no engine on a half-unpacked package";
  ASSERT_EQ(world.errors.size(), 1u);
  EXPECT_EQ(world.errors[0].text.find(folder + "\\readme.txt<P><P>Unable to save Extracted File!<P><P>"), 0u)
      << world.errors[0].text;
  EXPECT_NE(world.errors[0].text.find("  Data Size: <T>14 Bytes<P>"), std::string::npos) << world.errors[0].text;
  EXPECT_EQ(result.exitCode, kExitCannotWrite);
}
