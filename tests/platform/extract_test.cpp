// Extraction under Wine: packages written by the Windows build of stubpack,
// unpacked by ExtractPackage into real folders, byte for byte, over volumes,
// with the disk question, the agent file, and damaged or hostile packages.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "package/PackageReader.win.h"
#include "package/TGFileInfo.win.h"
#include "package/UnPack.win.h"
#include "platform_support.h"
#include "ui/Screen.win.h"
#include "util/Files.win.h"
#include "util/SystemInfo.win.h"

using namespace stub;

namespace {

// Records what the extraction asked of the window and the message box.
class RecordingUi : public ExtractUi {
 public:
  struct Question {
    std::string text, caption, buttons;
    int32_t charset;
  };
  void Progress(int32_t kind, int32_t maximum, int32_t position, int32_t step) override {
    if (kind == 0) resets.push_back(maximum);
    if (kind == 1) ++steps;
    (void)position, (void)step;
  }
  bool AskForDisk(const std::string& text, const std::string& caption, const std::string& buttons,
                  int32_t charset) override {
    questions.push_back({text, caption, buttons, charset});
    if (onQuestion) onQuestion(int(questions.size()));
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }

  std::vector<int32_t> resets;
  int steps = 0;
  std::vector<Question> questions;
  std::deque<bool> answers;
  std::function<void(int)> onQuestion;
  std::vector<std::string> errors;
};

std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    s[i] = char(x);
  }
  return s;
}

std::string Text(size_t n) {
  std::string t;
  while (t.size() < n) t += "The quick brown fox jumps over the lazy package. ";
  return t.substr(0, n);
}

using test::Put;
using test::Slurp;

const uint32_t kFileTime = uint32_t(44) << 25 | 3u << 21 | 5u << 16 | 14u << 11 | 3u << 5 | 3u;  // 2024-03-05 14:03:06

// A work folder with the inputs of a package: an engine and a few files.
class Workshop {
 public:
  Workshop() {
    CreateDirectoryA(dir_.Path("in").c_str(), nullptr);
    Put(In("Engine.exe"), Text(30000));
    Put(In("text.txt"), Text(250000));
    // Only the first volume carries the program image, so the volumes are
    // sized from the stub: the first has room for 150 KB of blocks, and the
    // incompressible file needs more than the second volume beyond that.
    const int64_t stub = FileSizeByName(test::BesideTests("stub.exe"));
    Put(In("noise.bin"), Bytes(size_t(2 * stub + 200000), 3));
    Put(In("stored.bin"), Bytes(90000, 4));
    volumeSize_ = "--volume-size " + std::to_string(stub + 150000);
  }
  // A --volume-size that cuts the package into three or four volumes.
  const std::string& VolumeSize() const { return volumeSize_; }
  std::string In(const std::string& name) const { return dir_.Path("in\\" + name); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }

  // Runs stubpack build with the stub beside the tests and the usual inputs,
  // then `extra`; returns the package path.
  std::string Build(const std::string& name, const std::string& extra) const {
    const std::string out = Path(name);
    const std::string line = "\"" + test::BesideTests("stubpack.exe") + "\" build --quiet --seed 11 --stub \"" +
                             test::BesideTests("stub.exe") + "\" --time 2024-03-05T14:03:06 --engine \"" +
                             In("Engine.exe") + "*/x\" --file \"" + In("text.txt") + "\" --file \"" +
                             In("noise.bin") + "\" --stored --file \"" + In("stored.bin") + "\" --compressed " +
                             extra + " --out \"" + out + "\"";
    DWORD code = 99;
    EXPECT_TRUE(test::RunAndWait(line, 60000, &code)) << line;
    EXPECT_EQ(code, 0u) << line;
    return out;
  }

 private:
  test::TempDir dir_;
  std::string volumeSize_;
};

ExtractRequest Request(const std::string& package, const std::string& destination) {
  ExtractRequest request;
  request.packagePath = package;
  request.destination = destination;
  return request;
}

// The same files as the workshop's inputs, byte for byte, with the given time.
void ExpectInputsIn(const Workshop& w, const std::string& folder) {
  for (const char* name : {"Engine.exe", "text.txt", "noise.bin", "stored.bin"}) {
    const std::string path = folder + "\\" + name;
    EXPECT_EQ(Slurp(path), Slurp(w.In(name))) << name;
    EXPECT_EQ(FileDosDateTime(path), kFileTime) << name;
  }
}

// Where block `number` (1 = the engine) of a single-volume package lies.
BlockRef FindBlock(const std::string& package, int number) {
  FileSource source;
  EXPECT_TRUE(source.Open(package));
  const PackageLayout layout = ReadLayout(source);
  BlockWalker walker(source, layout, layout.trailer.HeaderOffset());
  BlockRef block;
  for (int record = 0; walker.Next(block);)
    if (++record == layout.trailer.HeaderCount() + number) return block;
  ADD_FAILURE() << "no block " << number;
  return block;
}

void PatchFile(const std::string& path, uint64_t offset, const std::string& bytes) {
  File file;
  ASSERT_TRUE(file.Open(path, File::Mode::Write));
  ASSERT_EQ(file.Seek(int64_t(offset), SeekOrigin::Begin), int64_t(offset));
  ASSERT_TRUE(file.WriteAll(bytes.data(), bytes.size()));
}

}  // namespace

TEST(Extraction, SingleVolumeByteForByte) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", "");
  RecordingUi ui;
  const std::string dest = w.Path("out\\deeper");  // missing parents are created
  const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
  EXPECT_TRUE(outcome.checksumOk);
  EXPECT_EQ(outcome.engineEntry, "Engine.exe* /x");
  EXPECT_EQ(outcome.damage, "");
  ExpectInputsIn(w, dest);
  EXPECT_EQ(ui.resets, (std::vector<int32_t>{0, 4})) << "a reset, then the range of the four blocks";
  EXPECT_EQ(ui.steps, 4);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.errors.empty());
}

TEST(Extraction, AppendsToFilesAlreadyThereWithoutAStep) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", "");
  const std::string dest = w.Path("out");
  CreateDirectoryA(dest.c_str(), nullptr);
  Put(dest + "\\stored.bin", "HEAD");
  RecordingUi ui;
  ExtractPackage(Request(package, dest), ui);
  EXPECT_EQ(Slurp(dest + "\\stored.bin"), "HEAD" + Slurp(w.In("stored.bin")));
  EXPECT_EQ(ui.steps, 3) << "the file that was there already does not step the bar";
}

TEST(Extraction, VolumesPresentAskNothingUnlessForced) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", w.VolumeSize());
  ASSERT_TRUE(FileExists(package + ".002"));
  ASSERT_TRUE(FileExists(package + ".003"));
  const int volumes = FileExists(package + ".004") ? 4 : 3;

  RecordingUi quiet;
  const ExtractOutcome a = ExtractPackage(Request(package, w.Path("a")), quiet);
  EXPECT_TRUE(a.checksumOk);
  EXPECT_EQ(a.engineEntry, "Engine.exe* /x");
  ExpectInputsIn(w, w.Path("a"));
  EXPECT_TRUE(quiet.questions.empty());
  EXPECT_EQ(quiet.steps, 4 + volumes - 1) << "one step per file and one per volume change";
  EXPECT_NE(AutoPlayCancelMessage(), 0) << "registered before the first disk change";

  RecordingUi forced;
  forced.answers = {true, true, true};
  ExtractRequest request = Request(package, w.Path("b"));
  request.forcePrompt = true;
  request.prompt.caption = "Achtung";
  request.prompt.buttons = "|&Gut|&Nein|";
  request.prompt.charset = 238;
  const ExtractOutcome b = ExtractPackage(request, forced);
  EXPECT_EQ(b.engineEntry, "Engine.exe* /x");
  ExpectInputsIn(w, w.Path("b"));
  ASSERT_EQ(forced.questions.size(), size_t(volumes - 1));
  EXPECT_EQ(forced.questions[0].text, "Please insert <B>DISK #2</B> and press OK to continue");
  EXPECT_EQ(forced.questions[1].text, "Please insert <B>DISK #3</B> and press OK to continue");
  EXPECT_EQ(forced.questions[0].caption, "Achtung");
  EXPECT_EQ(forced.questions[0].buttons, "|&Gut|&Nein|");
  EXPECT_EQ(forced.questions[0].charset, 238);
}

TEST(Extraction, MissingVolumeIsAskedForUntilItComesOrTheUserCancels) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", w.VolumeSize());
  const std::string third = package + ".003", away = w.Path("away.003");
  ASSERT_TRUE(MoveFileA(third.c_str(), away.c_str()));

  // The disk turns up after the second question.
  RecordingUi ui;
  ui.answers = {true, true};
  ui.onQuestion = [&](int asked) {
    if (asked == 2) MoveFileA(away.c_str(), third.c_str());
  };
  const ExtractOutcome found = ExtractPackage(Request(package, w.Path("a")), ui);
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[0].text, "Please insert <B>DISK #3</B> and press OK to continue");
  EXPECT_EQ(found.engineEntry, "Engine.exe* /x");
  ExpectInputsIn(w, w.Path("a"));

  // Cancelled: no further volume and no engine.
  ASSERT_TRUE(MoveFileA(third.c_str(), away.c_str()));
  RecordingUi cancel;
  cancel.answers = {false};
  const ExtractOutcome cancelled = ExtractPackage(Request(package, w.Path("b")), cancel);
  EXPECT_EQ(cancel.questions.size(), 1u);
  EXPECT_TRUE(cancelled.checksumOk) << "the last volume opened passed";
  EXPECT_EQ(cancelled.engineEntry, "");
  EXPECT_TRUE(cancel.errors.empty());
}

// Where a volume's trailer lies: a later volume is no program image, so its
// trailer is its last 74 bytes.
static uint64_t TrailerOf(const std::string& volume) { return uint64_t(FileSizeByName(volume)) - 74; }

TEST(Extraction, VolumeWithAnotherMagicIsSkippedButItsContinuedBitCounts) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", w.VolumeSize());
  const std::string second = package + ".002";
  ASSERT_TRUE(FileExists(package + ".003"));
  // The trailer lies outside the checksum, so the volume still passes it.
  PatchFile(second, TrailerOf(second) + 12, std::string(4, '\x00'));
  ASSERT_FALSE(ReadTrailer(second).HasMagic());
  ASSERT_TRUE(ReadTrailer(second).HasOption(kOptionContinued));

  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(Request(package, w.Path("out")), ui);
  EXPECT_TRUE(outcome.checksumOk);
  EXPECT_EQ(outcome.engineEntry, "Engine.exe* /x");
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.errors.empty());
  // Volume 2 holds a middle part of noise.bin only: that part is missing, the
  // parts before and after it and the files of the last volume are there.
  const std::string noise = Slurp(w.In("noise.bin")), got = Slurp(w.Path("out\\noise.bin"));
  ASSERT_GT(got.size(), 40000u);
  EXPECT_LT(got.size(), noise.size());
  EXPECT_EQ(got.substr(0, 20000), noise.substr(0, 20000));
  EXPECT_EQ(got.substr(got.size() - 20000), noise.substr(noise.size() - 20000));
  EXPECT_EQ(Slurp(w.Path("out\\stored.bin")), Slurp(w.In("stored.bin")));
  EXPECT_EQ(Slurp(w.Path("out\\text.txt")), Slurp(w.In("text.txt")));
}

TEST(Extraction, LaterVolumeWithABadChecksumStopsAtOnce) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", w.VolumeSize());
  const std::string second = package + ".002", third = package + ".003";
  std::string byte = Slurp(second).substr(1000, 1);
  byte[0] = char(byte[0] ^ 0x5A);
  PatchFile(second, 1000, byte);
  // Were the extraction to go on, it would have to ask for the third volume.
  ASSERT_TRUE(MoveFileA(third.c_str(), w.Path("away.003").c_str()));

  RecordingUi ui;
  ui.answers = {false};
  const ExtractOutcome outcome = ExtractPackage(Request(package, w.Path("out")), ui);
  EXPECT_FALSE(outcome.checksumOk);
  EXPECT_TRUE(ui.questions.empty()) << "no further volume is asked for";
  EXPECT_TRUE(ui.errors.empty()) << "the setup run reports the bad checksum";
  // What volume 1 held stays on disk; nothing of volume 2 was unpacked.
  EXPECT_EQ(Slurp(w.Path("out\\Engine.exe")), Slurp(w.In("Engine.exe")));
  EXPECT_EQ(Slurp(w.Path("out\\text.txt")), Slurp(w.In("text.txt")));
  const std::string noise = Slurp(w.In("noise.bin")), got = Slurp(w.Path("out\\noise.bin"));
  EXPECT_GT(got.size(), 0u);
  EXPECT_EQ(got, noise.substr(0, got.size()));
  EXPECT_LT(got.size(), noise.size());
  EXPECT_FALSE(FileExists(w.Path("out\\stored.bin")));
}

TEST(Extraction, DestinationThatCannotBeCreatedIsToldWithTheSystemsReason) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", "");
  // A file where a parent folder should be.
  Put(w.Path("blocker"), "a file");
  char drive = 0;  // a drive letter that names no drive
  for (char letter = 'Q'; letter <= 'Y' && !drive; ++letter)
    if (GetDriveTypeA((std::string(1, letter) + ":\\").c_str()) == DRIVE_NO_ROOT_DIR) drive = letter;
  ASSERT_NE(drive, 0);
  for (const std::string& dest : {w.Path("blocker\\dest"), std::string(1, drive) + ":\\Setup\\dest"}) {
    ResetFailedSaveCountForTesting();
    SetLastError(0);
    ASSERT_FALSE(CreateDirectoryA(dest.c_str(), nullptr)) << dest;
    const std::string reason = LastErrorText();

    RecordingUi ui;
    const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
    ASSERT_EQ(ui.errors.size(), 2u) << "the folder, then the first save that failed: " << dest;
    EXPECT_EQ(ui.errors[0], CreateFolderFailureText(dest, reason));
    EXPECT_EQ(ui.errors[1].find(dest + "\\Engine.exe<P><P>Unable to save Extracted File!<P><P>"), 0u)
        << ui.errors[1];
    EXPECT_TRUE(outcome.checksumOk) << "extraction went on: " << dest;
  }
  EXPECT_EQ(Slurp(w.Path("blocker")), "a file");
  ResetFailedSaveCountForTesting();
}

TEST(Extraction, StartedFromTheFirstVolumeOfACdSet) {
  Workshop w;
  const std::string launcher = w.Build("Setup.exe", "--cd-spanning " + w.VolumeSize());
  ASSERT_TRUE(FileExists(launcher + ".001"));
  ASSERT_TRUE(FileExists(launcher + ".002"));
  TGFileInfo info(launcher);
  EXPECT_TRUE(info.CdSpanning());
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(Request(launcher + ".001", w.Path("out")), ui);
  EXPECT_EQ(outcome.engineEntry, "Engine.exe* /x");
  ExpectInputsIn(w, w.Path("out"));
  EXPECT_TRUE(ui.questions.empty());
}

TEST(Extraction, ChecksumDecidesBeforeAnythingIsWritten) {
  Workshop w;
  const std::string bad = w.Build("Bad.exe", "--wrong-checksum");
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(Request(bad, w.Path("out")), ui);
  EXPECT_FALSE(outcome.checksumOk);
  EXPECT_EQ(outcome.engineEntry, "");
  EXPECT_FALSE(DirectoryExists(w.Path("out")));
  EXPECT_TRUE(ui.errors.empty()) << "the setup run reports the bad checksum";

  RecordingUi none;
  const ExtractOutcome missing = ExtractPackage(Request(w.Path("Nothing.exe"), w.Path("out")), none);
  EXPECT_FALSE(missing.checksumOk);
  EXPECT_EQ(none.resets, std::vector<int32_t>{0});
}

TEST(Extraction, BlockThatDoesNotInflateStopsAndLeavesNothingOfItself) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", "--checksum off --corrupt-block 2");
  const std::string dest = w.Path("out");
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
  EXPECT_EQ(outcome.zlibError, "incorrect data check");
  EXPECT_EQ(outcome.engineEntry, "") << "no engine starts from a damaged package";
  EXPECT_TRUE(ui.errors.empty()) << "the setup run tells the user, not the extraction";
  EXPECT_EQ(Slurp(dest + "\\Engine.exe"), Slurp(w.In("Engine.exe")));
  EXPECT_FALSE(FileExists(dest + "\\text.txt")) << "the half-written file is taken back";

  // Appended to a file that was there: cut back to what it was.
  Put(dest + "\\text.txt", "KEEP");
  DeleteFileA((dest + "\\Engine.exe").c_str());
  EXPECT_EQ(ExtractPackage(Request(package, dest), ui).zlibError, "incorrect data check");
  EXPECT_EQ(Slurp(dest + "\\text.txt"), "KEEP");
}

TEST(Extraction, HostileNamesWriteNothingOutsideTheFolder) {
  Workshop w;
  struct Case {
    const char* name;
    const char* escapesTo;  // where a careless extraction would have written
  } cases[] = {
      {"..\\evil.txt", "evil.txt"},
      {"..\\..\\evil2.txt", "..\\evil2.txt"},
      {"sub\\..\\..\\evil3.txt", "evil3.txt"},
      {"NUL", nullptr},
      {"x.txt:stream", nullptr},
      {"COM\xB9", nullptr},      // COM with a superscript one: a device since Windows 10
      {"LONG~1.TXT", nullptr},   // the short alias of another file
  };
  for (const auto& c : cases) {
    test::TempDir root;
    const std::string dest = root.Path("box\\dest");
    const std::string package =
        w.Build("Hostile.exe", std::string("--allow-unsafe-names --file \"") + w.In("text.txt") + "=" + c.name + "\"");
    RecordingUi ui;
    const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
    EXPECT_NE(outcome.damage, "") << c.name;
    EXPECT_NE(outcome.damage.find("is refused"), std::string::npos) << outcome.damage;
    EXPECT_EQ(outcome.engineEntry, "") << c.name;
    ASSERT_EQ(ui.errors.size(), 1u) << c.name;
    EXPECT_NE(ui.errors[0].find("damaged"), std::string::npos) << ui.errors[0];
    if (c.escapesTo) {
      EXPECT_FALSE(FileExists(root.Path(std::string("box\\") + c.escapesTo))) << c.name;
    }
    EXPECT_FALSE(FileExists(root.Path("evil.txt")));
    EXPECT_FALSE(FileExists(dest + "\\x.txt")) << c.name;
  }

  // An agent name from the package is held to the same rule.
  test::TempDir root;
  const std::string package = w.Build("AgentHostile.exe", "--allow-unsafe-names --creates-agent --agent ..\\Agent.exe");
  TGFileInfo info(package);
  ExtractRequest request = Request(package, root.Path("dest"));
  request.agentName = info.AgentFileName();
  EXPECT_EQ(request.agentName, "..\\Agent.exe");
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(request, ui);
  EXPECT_NE(outcome.damage.find("agent"), std::string::npos) << outcome.damage;
  EXPECT_EQ(outcome.engineEntry, "");
  EXPECT_FALSE(FileExists(root.Path("Agent.exe")));
}

TEST(Extraction, DamagedLengthsStopWithAClearError) {
  Workshop w;
  struct Case {
    const char* what;
    int block;
    std::string lengthWord;
  } cases[] = {
      {"longer than the file", 2, std::string("\xFF\xFF\xFF\x7F", 4)},
      {"stored, longer than the file", 3, std::string("\x00\x00\x00\x80", 4)},
      {"reaching into the trailer", 4, std::string("\x10\x60\x01\x00", 4)},
  };
  for (const auto& c : cases) {
    const std::string package = w.Build("Damaged.exe", "--checksum off");
    PatchFile(package, FindBlock(package, c.block).lengthOffset, c.lengthWord);
    RecordingUi ui;
    const ExtractOutcome outcome = ExtractPackage(Request(package, w.Path("out")), ui);
    EXPECT_NE(outcome.damage.find("claims"), std::string::npos) << c.what << ": " << outcome.damage;
    EXPECT_EQ(outcome.engineEntry, "") << c.what;
    EXPECT_EQ(ui.errors.size(), 1u) << c.what;
  }
}

TEST(Extraction, AgentFileFromAPackageWithStoredLengthAndSignature) {
  Workshop w;
  const std::string package =
      w.Build("Setup.exe", "--creates-agent --agent Prod.AutoUpdate.exe --token T-1 --append-bytes 600");
  const std::string dest = w.Path("out");
  ExtractRequest request = Request(package, dest);
  request.agentName = "Prod.AutoUpdate.exe";
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(request, ui);
  EXPECT_EQ(outcome.engineEntry, "Engine.exe* /x");

  const std::string agentPath = dest + "\\Prod.AutoUpdate.exe";
  const std::string agent = Slurp(agentPath), original = Slurp(package);
  ASSERT_GT(agent.size(), 0x400u);
  for (size_t at = 0xF8; at < 0x100; ++at) EXPECT_EQ(agent[at], 0) << "stored length byte " << at;
  TGFileInfo fromPackage(package), fromAgent(agentPath);
  EXPECT_TRUE(fromAgent.IsUpdateAgent());
  EXPECT_FALSE(fromPackage.IsUpdateAgent());
  EXPECT_EQ(fromAgent.Trailer().TrailerLength(), 74u);
  EXPECT_EQ(fromAgent.UpdateFields(), fromPackage.UpdateFields());
  EXPECT_EQ(fromAgent.UpdateToken(true), "T-1");
  EXPECT_EQ(fromAgent.FileCount(), fromPackage.FileCount()) << "the other trailer bytes as read";
  // Image and header strings, then the trailer at the physical end.
  const uint64_t headerEnd = FindBlock(package, 1).lengthOffset;
  EXPECT_EQ(agent.size(), headerEnd + 74);
  // The image unchanged but for what a signature would have set: its
  // checksum and certificate table entry are cleared.
  std::string expected = original.substr(0, size_t(headerEnd));
  ClearAgentImageFields(reinterpret_cast<uint8_t*>(&expected[0]), 0, expected.size());
  for (size_t at = kPeChecksumOffset; at < kPeChecksumOffset + 4; ++at) EXPECT_EQ(agent[at], 0) << at;
  EXPECT_EQ(agent.substr(0x100, headerEnd - 0x100), expected.substr(0x100));
  EXPECT_EQ(agent.substr(0x90, 64), original.substr(0x90, 64));
  EXPECT_EQ(FileDosDateTime(agentPath), FileDosDateTime(package));

  // Written from a package whose path ends otherwise: no agent.
  const std::string renamed = w.Path("Setup.bin");
  ASSERT_TRUE(CopyFileA(package.c_str(), renamed.c_str(), FALSE));
  ExtractRequest other = Request(renamed, w.Path("out2"));
  other.agentName = "Prod.AutoUpdate.exe";
  ExtractPackage(other, ui);
  EXPECT_FALSE(FileExists(w.Path("out2\\Prod.AutoUpdate.exe")));
}

TEST(Extraction, OnlyTheFirstFailedSaveOfAProcessIsShown) {
  ResetFailedSaveCountForTesting();
  Workshop w;
  const std::string package = w.Build("Setup.exe", "");
  const std::string dest = w.Path("out");
  CreateDirectoryA(dest.c_str(), nullptr);
  // A folder where the file should go: no program can write that file.
  CreateDirectoryA((dest + "\\text.txt").c_str(), nullptr);
  RecordingUi ui;
  const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
  EXPECT_EQ(outcome.engineEntry, "Engine.exe* /x") << "extraction goes on after a failed save";
  EXPECT_EQ(Slurp(dest + "\\noise.bin"), Slurp(w.In("noise.bin")));
  ASSERT_EQ(ui.errors.size(), 1u);
  const std::string& text = ui.errors[0];
  EXPECT_EQ(text.find(dest + "\\text.txt<P><P>Unable to save Extracted File!<P><P>"), 0u) << text;
  EXPECT_NE(text.find("  Data Size: <T>250000 Bytes<P>"), std::string::npos) << text;
  EXPECT_NE(text.find("  File Size:  <T>0 Bytes<P>"), std::string::npos) << text;
  EXPECT_NE(text.find("  Bytes Free: <T>"), std::string::npos) << text;
  EXPECT_EQ(FailedSaveCount(), 1);

  RecordingUi again;
  ExtractPackage(Request(package, dest), again);
  EXPECT_EQ(FailedSaveCount(), 2);
  EXPECT_TRUE(again.errors.empty()) << "only the first failure of a process is shown";
}

TEST(Extraction, EjectOnlyTouchesCdDrives) {
  EXPECT_FALSE(EjectCD(""));
  EXPECT_FALSE(EjectCD("1:\\x"));
  EXPECT_FALSE(EjectCD("C:\\Setup.exe.002")) << "a fixed disk is not ejected";
}

TEST(PackageInfo, ReadsItsFileUnderWine) {
  Workshop w;
  const std::string package = w.Build("Setup.exe", "--lang ENGLISH --text s0=Acme --text FontSize=11 "
                                                   "--text Charset=238 --text FontName=Verdana --activity-bar");
  ProcessLanguageChoice() = LanguageChoice();
  TGFileInfo info(package);
  EXPECT_EQ(info.FileCount(), 4u);
  EXPECT_TRUE(info.ShowActivityBar());
  EXPECT_EQ(info.LangString("s0", "dflt"), "Acme") << "a single entry serves every user language";
  EXPECT_EQ(info.LangString("s7", "Bad CRC!"), "Bad CRC!");
  EXPECT_EQ(info.FontSize(), 11);
  EXPECT_EQ(info.Charset(), 238);
  EXPECT_EQ(info.FontName(), "Verdana");
  const double needed = info.TempSpaceNeeded(w.Path(""));
  EXPECT_GE(needed, double(info.TempSpaceTable(0)));
  EXPECT_LE(needed, double(info.TempSpaceTable(8)));

  // The language chosen first stays for the rest of the process.
  TGFileInfo other(w.Build("Other.exe", "--lang GERMAN --text s0=Andere"));
  EXPECT_EQ(other.LangString("s0", "dflt"), "Acme");
  ProcessLanguageChoice() = LanguageChoice();
  EXPECT_EQ(other.LangString("s0", "dflt"), "Andere");
  ProcessLanguageChoice() = LanguageChoice();

  // The path forms of the reader agree with the object.
  EXPECT_TRUE(IsPeImage(package));
  EXPECT_EQ(ReadTrailer(package).FileCount(), 4u);
  EXPECT_TRUE(ChecksumPasses(PackageChecksum(package, 74), info.Trailer().Checksum()));
  EXPECT_FALSE(IsPeImage(w.Path("none.exe")));
  EXPECT_EQ(ReadTrailer(w.Path("none.exe")).HeaderCount(), 2);

  TGFileInfo missing(w.Path("none.exe"));
  EXPECT_EQ(missing.FileCount(), 0u);
  EXPECT_EQ(missing.LanguageTable(), "");
}

// Windows folds names: another spelling of a file's name (letter case beyond
// ASCII, an 8.3 alias, the same name again later) reaches the file an earlier
// block wrote. Such a block would join two files into one: it is damage.
TEST(Extraction, ABlockReachingAFileTheExtractionWroteIsDamage) {
  Workshop w;
  // The 8.3 alias the system gives a long name (the same in every folder
  // that holds no other name like it).
  test::TempDir scratch;
  test::Put(scratch.Path("longfilename.txt"), "x");
  char shortPath[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameA(scratch.Path("longfilename.txt").c_str(), shortPath, MAX_PATH), 0u);
  const std::string alias = FileNamePart(shortPath);
  ASSERT_NE(alias, "longfilename.txt");

  struct Case {
    const char* what;
    std::string first;   // an added block of text.txt's bytes under this name, when not empty
    std::string second;  // a last block of stored.bin's bytes, whose name reaches...
    std::string reached; // ...this file, which holds...
    const char* input;   // ...this input's bytes and must keep them
  } cases[] = {
      {"letter case beyond ASCII", "\xE4pfel.txt", "\xC4PFEL.txt", "\xE4pfel.txt", "text.txt"},
      {"an 8.3 alias", "longfilename.txt", alias, "longfilename.txt", "text.txt"},
      {"the engine in capitals", "", "ENGINE.EXE", "Engine.exe", "Engine.exe"},
      {"a name repeated after another file", "", "text.txt", "text.txt", "text.txt"},
  };
  for (const auto& c : cases) {
    std::string files;
    if (!c.first.empty()) files += " --file \"" + w.In("text.txt") + "=" + c.first + "\"";
    files += " --file \"" + w.In("stored.bin") + "=" + c.second + "\"";
    const std::string package = w.Build("Joined.exe", "--allow-unsafe-names" + files);
    test::TempDir root;
    const std::string dest = root.Path("dest");
    RecordingUi ui;
    const ExtractOutcome outcome = ExtractPackage(Request(package, dest), ui);
    EXPECT_NE(outcome.damage.find("wrote already"), std::string::npos) << c.what << ": " << outcome.damage;
    EXPECT_EQ(outcome.engineEntry, "") << c.what;
    EXPECT_EQ(ui.errors.size(), 1u) << c.what;
    EXPECT_TRUE(Slurp(dest + "\\" + c.reached) == Slurp(w.In(c.input))) << c.what << ": the file was added to";
  }
}

