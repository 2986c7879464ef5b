// The command line: what each option sets, what is refused, and the exit
// codes and messages of the tool itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Cli.h"
#include "StdFile.h"
#include "util/ExitCodes.h"

using namespace stubpack;
namespace fs = std::filesystem;

namespace {

Invocation Parse(const std::vector<std::string>& args) {
  Invocation inv;
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, inv, error)) << error;
  return inv;
}

std::string ParseError(const std::vector<std::string>& args) {
  Invocation inv;
  std::string error;
  EXPECT_FALSE(ParseCommandLine(args, inv, error));
  return error;
}

struct ToolRun {
  int code = -1;
  std::string out;
};

// Runs the tool with a shell command line; stdout and stderr together.
ToolRun Tool(const std::string& args) {
  ToolRun run;
  std::FILE* pipe = popen((std::string(STUBPACK_EXE) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(StubpackCli, BuildOptionsSetTheSpec) {
  const Invocation inv = Parse({"build", "--stub", "s.exe", "--out", "o.exe", "--file", "a.txt", "--stored",
                                "--time", "none", "--file", "dir/b.bin=B.BIN", "--engine", "e/Eng.exe*/q /r",
                                "--lang", "ENGLISH", "--text", "s0=Hi=there", "--lang", "GERMAN", "--token", "T1",
                                "--silent", "--creates-agent", "--agent", "A.exe", "--volume-size", "1440k",
                                "--seed", "9", "--web-front", "--web-size", "77", "--activity-bar", "--quiet"});
  EXPECT_EQ(inv.command, Command::kBuild);
  const BuildSpec& s = inv.build;
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.files[0].name, "Eng.exe* /q /r") << "the engine goes first, whatever the order given";
  EXPECT_EQ(s.files[0].path, "e/Eng.exe");
  EXPECT_FALSE(s.files[0].compressed);
  EXPECT_EQ(s.files[1].name, "a.txt");
  EXPECT_TRUE(s.files[1].compressed);
  EXPECT_FALSE(s.files[1].dosTime.has_value()) << "the file's own time";
  EXPECT_EQ(s.files[2].path, "dir/b.bin");
  EXPECT_EQ(s.files[2].name, "B.BIN");
  EXPECT_FALSE(s.files[2].compressed);
  EXPECT_EQ(s.files[2].dosTime.value_or(99), 0u);
  ASSERT_EQ(s.languages.size(), 2u);
  EXPECT_EQ(s.languages[0].texts[0], std::make_pair(std::string("s0"), std::string("Hi=there")));
  EXPECT_TRUE(s.languages[1].texts.empty());
  EXPECT_EQ(s.token.value_or(""), "T1");
  EXPECT_TRUE(s.silentSetup && s.createsAgent && s.webFront && s.webFields && s.activityBar);
  EXPECT_EQ(s.agentFileName, "A.exe");
  EXPECT_EQ(s.volumeSize, 1440u * 1024);
  EXPECT_EQ(s.seed, 9u);
  EXPECT_EQ(s.webPackageSize, "77");
  EXPECT_TRUE(inv.seedGiven && inv.quiet);

  EXPECT_EQ(Parse({"token", "scramble", "abc", "--seed", "3"}).command, Command::kTokenScramble);
  EXPECT_EQ(Parse({"verify", "p.exe"}).operands, std::vector<std::string>{"p.exe"});
  EXPECT_EQ(Parse({"build", "--help"}).helpTopic, "build");
  EXPECT_EQ(Parse({"scramble", "a", "b", "--key", "200"}).scrambleKey, 200);
}

TEST(StubpackCli, WrongCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command"},
      {{"build", "--out", "o"}, "--stub"},
      {{"build", "--stub", "s"}, "--out"},
      {{"build", "--stub", "s", "--out", "o", "--bogus"}, "unknown build option --bogus"},
      {{"build", "--stub", "s", "--out", "o", "--text", "k=v"}, "after a --lang"},
      {{"build", "--stub", "s", "--out", "o", "--lang", "X", "--text", "novalue"}, "KEY=VALUE"},
      {{"build", "--stub", "s", "--out", "o", "--volume-size", "12q"}, "--volume-size"},
      {{"build", "--stub", "s", "--out", "o", "--time", "yesterday"}, "--time"},
      {{"build", "--stub", "s", "--out", "o", "--level", "12"}, "1 to 9"},
      {{"build", "--stub", "s", "--out", "o", "--file"}, "needs a value"},
      {{"build", "--stub", "s", "--out", "o", "--update-agent", "--file", "x"}, "holds no files"},
      {{"build", "--stub", "s", "--out", "o", "--engine", "a", "--engine", "b"}, "twice"},
      {{"info"}, "usage: stubpack info"},
      {{"token", "rot13", "x"}, "usage: stubpack token"},
      {{"scramble", "a", "b", "--key", "256"}, "0 to 255"},
  };
  for (const auto& c : cases) {
    const std::string error = ParseError(c.args);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(StubpackCli, SizesTimesEscapes) {
  struct Size {
    const char* text;
    bool ok;
    uint64_t bytes;
  } sizes[] = {{"100", true, 100}, {"64k", true, 65536}, {"2M", true, 2097152}, {"1G", true, 1073741824},
               {"k", false, 0},    {"-5", false, 0},     {"1.5M", false, 0},    {"", false, 0}};
  for (const auto& s : sizes) {
    uint64_t bytes = 0;
    EXPECT_EQ(ParseSize(s.text, bytes), s.ok) << s.text;
    if (s.ok) EXPECT_EQ(bytes, s.bytes) << s.text;
  }
  std::optional<uint32_t> t;
  ASSERT_TRUE(ParseTime("2024-03-05T14:03:07", t));
  EXPECT_EQ(*t, (uint32_t(44) << 25 | 3u << 21 | 5u << 16 | 14u << 11 | 3u << 5 | 3u));
  ASSERT_TRUE(ParseTime("2024-03-05", t));
  EXPECT_EQ(*t & 0xFFFF, 0u);
  ASSERT_TRUE(ParseTime("0x10", t));
  EXPECT_EQ(*t, 16u);
  EXPECT_FALSE(ParseTime("1970-01-01", t)) << "DOS times start in 1980";
  EXPECT_FALSE(ParseTime("2024-13-01", t));
  EXPECT_EQ(Unescape("\\x02|a|\\x02"), "\x02|a|\x02");
  EXPECT_EQ(Unescape("a\\\\b\\n\\q\\x4"), "a\\b\n\\q\\x4");
}

TEST(StubpackCli, ToolExitCodesAndMessages) {
  std::string pattern = (fs::temp_directory_path() / "stubpack_cli_XXXXXX").string();
  const std::string dir = mkdtemp(&pattern[0]);
  std::string image(0x400, '\0');
  image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E';
  WriteWholeFile(dir + "/stub.exe", image);
  WriteWholeFile(dir + "/Engine.exe", std::string(5000, 'e'));
  fs::create_directory(dir + "/prod");
  WriteWholeFile(dir + "/prod/b.txt", "bee");
  WriteWholeFile(dir + "/prod/a.txt", "ay");
  const std::string base = "build --stub " + dir + "/stub.exe --engine " + dir + "/Engine.exe --dir " + dir + "/prod";

  ToolRun ok = Tool(base + " --seed 5 --out " + dir + "/Setup.exe");
  EXPECT_EQ(ok.code, kExitOk) << ok.out;
  EXPECT_EQ(ok.out, "wrote " + dir + "/Setup.exe (" + std::to_string(fs::file_size(dir + "/Setup.exe")) +
                        " bytes)\n3 blocks, seed 5\n");
  ToolRun info = Tool("info " + dir + "/Setup.exe");
  EXPECT_EQ(info.code, kExitOk);
  for (const char* part : {"\"Engine.exe*\"  [engine]", "\"a.txt\"", "\"b.txt\"", ": passes", "file count 3"})
    EXPECT_NE(info.out.find(part), std::string::npos) << part << "\n" << info.out;
  EXPECT_LT(info.out.find("\"a.txt\""), info.out.find("\"b.txt\"")) << "--dir adds files sorted by name";
  EXPECT_EQ(Tool("verify " + dir + "/Setup.exe").code, kExitOk);

  ToolRun bad = Tool(base + " --wrong-checksum --out " + dir + "/Bad.exe");
  EXPECT_EQ(bad.code, kExitOk);
  ToolRun verifyBad = Tool("verify " + dir + "/Bad.exe");
  EXPECT_EQ(verifyBad.code, kExitFailed);
  EXPECT_NE(verifyBad.out.find("FAIL"), std::string::npos);

  EXPECT_EQ(Tool("verify " + dir + "/missing.exe").code, kExitFailed);
  EXPECT_EQ(Tool("info " + dir + "/missing.exe").code, kExitIo);
  ToolRun noStub = Tool("build --stub " + dir + "/none.exe --out " + dir + "/x.exe");
  EXPECT_EQ(noStub.code, kExitIo);
  EXPECT_NE(noStub.out.find("stubpack: cannot read the stub image"), std::string::npos) << noStub.out;
  ToolRun notStub = Tool("build --stub " + dir + "/Engine.exe --out " + dir + "/x.exe");
  EXPECT_EQ(notStub.code, kExitFailed);
  EXPECT_NE(notStub.out.find("is no stub image"), std::string::npos) << notStub.out;
  // Refusals are not input or output failures.
  ToolRun unsafe = Tool(base + " --file " + dir + "/prod/a.txt=..\\\\evil.txt --out " + dir + "/Evil.exe");
  EXPECT_EQ(unsafe.code, kExitFailed) << unsafe.out;
  EXPECT_NE(unsafe.out.find("will not store"), std::string::npos) << unsafe.out;
  ToolRun twice = Tool(base + " --file " + dir + "/prod/a.txt=B.TXT --out " + dir + "/Twice.exe");
  EXPECT_EQ(twice.code, kExitFailed) << twice.out;
  EXPECT_NE(twice.out.find("twice"), std::string::npos) << twice.out;
  EXPECT_EQ(Tool("build --oops").code, kExitUsage);
  EXPECT_EQ(Tool("--help").code, kExitOk);
  EXPECT_NE(Tool("help build").out.find("--volume-size"), std::string::npos);
  // The help lists the exit codes a package's setup ends with.
  const std::string help = Tool("--help").out;
  const std::pair<uint32_t, const char*> packageCodes[] = {
      {stub::kExitSetupFailed, "the package is damaged"}, {stub::kExitSetupCancelled, "the user declined"},
      {stub::kExitInternalError, "internal error"},        {stub::kExitNoSpace, "the temp drive is full"},
      {stub::kExitCannotWrite, "a file or the temp"},      {stub::kExitOutOfMemory, "out of memory"}};
  for (const auto& [code, meaning] : packageCodes)
    EXPECT_NE(help.find(std::to_string(code) + " " + meaning), std::string::npos) << code << " " << meaning;

  ToolRun token = Tool("token scramble Secret --seed 1");
  ASSERT_EQ(token.code, kExitOk);
  ASSERT_EQ(token.out.size(), 47u);
  ToolRun back = Tool("token unscramble " + token.out.substr(0, 46));
  EXPECT_EQ(back.out, "Secret\n");
  EXPECT_EQ(Tool("token unscramble bbbbbbbbbbbc").code, kExitFailed);

  WriteWholeFile(dir + "/inform.txt", "x|tok|a|b|Hello|World");
  EXPECT_EQ(Tool("scramble " + dir + "/inform.txt " + dir + "/s.txt --key 7").code, kExitOk);
  std::string scrambled;
  ReadWholeFile(dir + "/s.txt", scrambled);
  EXPECT_EQ(scrambled.substr(0, 13), "Scrambled=01\x07");
  EXPECT_EQ(Tool("unscramble " + dir + "/s.txt " + dir + "/p.txt").code, kExitOk);
  std::string plain;
  ReadWholeFile(dir + "/p.txt", plain);
  EXPECT_EQ(plain, "x|tok|a|b|Hello|World");
  fs::remove_all(dir);
}
