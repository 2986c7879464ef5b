// The command line: what each option sets, what is refused, and the exit
// codes and messages of the tool itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Cli.h"
#include "StdFile.h"
#include "Values.h"

using namespace stubpack;
namespace fs = std::filesystem;

namespace {

Invocation Parse(const std::vector<std::string>& args) {
  Invocation inv;
  const Status status = ParseCommandLine(args, inv);
  // EXPECT rather than ASSERT: a failed parse is reported, and the test goes on with whatever the
  // Invocation holds.
  EXPECT_TRUE(status.Ok()) << status.Message();
  return inv;
}

std::string ParseError(const std::vector<std::string>& args) {
  Invocation inv;
  const Status status = ParseCommandLine(args, inv);
  // Every case passed here must fail as a usage error; the message is returned so the caller can
  // look for its fragment.
  EXPECT_EQ(status.Kind(), FailureKind::kUsage) << status.Message();
  return status.Message();
}

struct ToolRun {
  int code = -1;
  std::string out;
};

// Runs the tool with a shell command line; stdout and stderr together.
ToolRun Tool(const std::string& args) {
  ToolRun run;
  // Runs through the shell, so the args are split and unescaped by the shell; "2>&1" merges stderr
  // into the captured text.
  std::FILE* pipe = popen((std::string(STUBPACK_EXE) + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  // code stays -1 when popen fails or the tool ends by a signal rather than an exit.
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
  // --stored and --time none come after a.txt, so a.txt is still compressed with its own time,
  // while b.bin, given after them, is stored with time 0.
  EXPECT_TRUE(s.files[1].compressed);
  EXPECT_FALSE(s.files[1].dosTime.has_value()) << "the file's own time";
  EXPECT_EQ(s.files[2].path, "dir/b.bin");
  EXPECT_EQ(s.files[2].name, "B.BIN");
  EXPECT_FALSE(s.files[2].compressed);
  EXPECT_EQ(s.files[2].dosTime.value_or(99), 0u);
  ASSERT_EQ(s.languages.size(), 2u);
  // The text is split at its first '=', so the value keeps "Hi=there".
  EXPECT_EQ(s.languages[0].texts[0], std::make_pair(std::string("s0"), std::string("Hi=there")));
  EXPECT_TRUE(s.languages[1].texts.empty());
  EXPECT_EQ(s.token.value_or(""), "T1");
  // webFields is not named on the command line; it is expected to follow from --web-size.
  EXPECT_TRUE(s.silentSetup && s.createsAgent && s.webFront && s.webFields && s.activityBar);
  EXPECT_EQ(s.agentFileName, "A.exe");
  // 1440k is 1440 * 1024 = 1474560 bytes.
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
      {{"frobnicate"}, "unknown command"},
      {{"build", "--out", "o"}, "--stub"},
      {{"build", "--stub", "s"}, "--out"},
      {{"build", "--stub", "s", "--out", "o", "--bogus"}, "unknown build option --bogus"},
      {{"build", "--stub", "s", "--out", "o", "--text", "k=v"}, "after a --lang"},
      {{"build", "--stub", "s", "--out", "o", "--lang", "X", "--text", "novalue"}, "KEY=VALUE"},
      {{"build", "--stub", "s", "--out", "o", "--volume-size", "12q"}, "--volume-size"},
      {{"build", "--stub", "s", "--out", "o", "--time", "yesterday"}, "--time"},
      {{"build", "--stub", "s", "--out", "o", "--level", "12"}, "from 1 to 9"},
      {{"build", "--stub", "s", "--out", "o", "--file"}, "needs a value"},
      {{"build", "--stub", "s", "--out", "o", "--update-agent", "--file", "x"}, "holds no files"},
      {{"build", "--stub", "s", "--out", "o", "--engine", "a", "--engine", "b"}, "twice"},
      {{"info"}, "usage: stubpack info"},
      {{"token", "rot13", "x"}, "usage: stubpack token"},
      {{"scramble", "a", "b", "--key", "256"}, "0 to 255"},
  };
  // Each message must contain its fragment; the whole message is printed when it does not.
  for (const auto& c : cases) {
    const std::string error = ParseError(c.args);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(StubpackCli, SizesTimesEscapes) {
  struct Size {
    const char* text;
    std::optional<uint64_t> bytes;
  } sizes[] = {{"100", 100},          {"64k", 65536},        {"2M", 2097152},   {"1G", 1073741824},
               {"k", std::nullopt},   {"-5", std::nullopt},  {"1.5M", std::nullopt}, {"", std::nullopt},
               {"+5", std::nullopt},  {" 5", std::nullopt},  {"0x10", std::nullopt},
               {"18446744073709551615", UINT64_MAX},
               {"18446744073709551616", std::nullopt},      // one more than 64 bits hold
               {"17179869184G", std::nullopt}};             // 2^64 bytes: would wrap to 0
  for (const auto& s : sizes) EXPECT_EQ(ParseSize(s.text), s.bytes) << s.text;
  EXPECT_EQ(ParseSize("65M", 64 << 20), std::nullopt) << "above the given maximum";

  struct Time {
    const char* text;
    std::optional<std::optional<uint32_t>> dos;  // nothing: refused; an empty inner: the file's own time
  } times[] = {
      {"2024-03-05T14:03:07", uint32_t(44) << 25 | 3u << 21 | 5u << 16 | 14u << 11 | 3u << 5 | 3u},
      {"2024-03-05 14:03", uint32_t(44) << 25 | 3u << 21 | 5u << 16 | 14u << 11 | 3u << 5},
      {"2024-03-05", uint32_t(44) << 25 | 3u << 21 | 5u << 16},
      {"2024-02-29", uint32_t(44) << 25 | 2u << 21 | 29u << 16},  // a leap day
      {"1980-01-01", 0x00210000u},
      {"2107-12-31T23:59:58", uint32_t(127) << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u},
      {"0x00210000", 0x00210000u},
      {"2162688", 0x00210000u},
      {"none", std::optional<uint32_t>(0)},
      {"file", std::optional<uint32_t>()},
      {"2024-02-30", std::nullopt},   // no such day
      {"2023-02-29", std::nullopt},   // not a leap year
      {"2024-13-01", std::nullopt},
      {"2024-03-05T24:00", std::nullopt},
      {"2024-03-05T14:60", std::nullopt},
      {"2024-03-05T14:03:60", std::nullopt},
      {"2024-03-05x", std::nullopt},
      {"2024-03-05T14", std::nullopt},
      {"1970-01-01", std::nullopt},   // DOS times start in 1980
      {"2108-01-01", std::nullopt},   // and end in 2107
      {"4294967295", std::nullopt},   // month 15, day 31, hour 31
      {"4294967296", std::nullopt},
      {"0x10", std::nullopt},         // month 0
      {"yesterday", std::nullopt},
  };
  for (const auto& t : times) EXPECT_EQ(ParseTime(t.text), t.dos) << t.text;

  EXPECT_EQ(Unescape("\\x02|a|\\x02"), "\x02|a|\x02");
  // "\\q" keeps its backslash and "\\x4" has only one hex digit, so both come out unchanged.
  EXPECT_EQ(Unescape("a\\\\b\\n\\q\\x4"), "a\\b\n\\q\\x4");
}

// A folder of inputs for the tool: a stub image, an engine, two files.
class ToolBench : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stubpack_cli_XXXXXX").string();
    // mkdtemp replaces the XXXXXX of the pattern in place and returns it, so dir_ names the new
    // folder.
    dir_ = mkdtemp(&pattern[0]);
    std::string image(0x400, '\0');
    // A 0x400-byte image with "MZ" at 0 and "PE" at 0x100; the builds below accept it as the stub,
    // while the plain Engine.exe is refused as one.
    image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E';
    WriteWholeFile(dir_ + "/stub.exe", image);
    WriteWholeFile(dir_ + "/Engine.exe", std::string(5000, 'e'));
    fs::create_directory(dir_ + "/prod");
    WriteWholeFile(dir_ + "/prod/b.txt", "bee");
    WriteWholeFile(dir_ + "/prod/a.txt", "ay");
    WriteWholeFile(dir_ + "/secret.txt", "outside");
    WriteWholeFile(dir_ + "/lang.ini", "[ENGLISH]\ns0=Hi\n");
    mkfifo((dir_ + "/pipe").c_str(), 0600);  // opening it would wait for a writer
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Replaces every "@" in `text` with the folder.
  std::string At(const std::string& text) const {
    // Used both for command lines and for the expected fragments, so messages that echo paths can
    // be matched.
    std::string out;
    for (char c : text) out += c == '@' ? dir_ : std::string(1, c);
    return out;
  }
  // This base build packs the engine and prod's a.txt and b.txt; the tests below show it gives 3
  // blocks.
  std::string Base() const { return At("build --stub @/stub.exe --engine @/Engine.exe --dir @/prod"); }
  std::string dir_;
};

TEST_F(ToolBench, EveryExitCodeHasItsCases) {
  // Setup.exe and Bad.exe are the packages that the info and verify cases below read.
  ASSERT_EQ(Tool(Base() + " --seed 5 --quiet --out " + At("@/Setup.exe")).code, kExitOk);
  ASSERT_EQ(Tool(Base() + " --wrong-checksum --quiet --out " + At("@/Bad.exe")).code, kExitOk);
  // Every case built on this string targets New.exe, which must never appear, because each of
  // these builds is refused or fails.
  const std::string build = Base() + " --out " + At("@/New.exe");
  struct Case {
    std::string args;
    int code;
    const char* says;  // a fragment of what the tool prints
  } cases[] = {
      {"--help", kExitOk, "Exit codes:"},
      {"help build", kExitOk, "--volume-size BYTES"},
      {"--version", kExitOk, "stubpack 1.0"},
      {At("info @/Setup.exe"), kExitOk, "[engine]"},
      {At("verify @/Setup.exe"), kExitOk, "package ok"},
      {"token scramble Secret --seed 1", kExitOk, ""},
      // Refused: the answer is no.
      {At("verify @/Bad.exe"), kExitRefused, "FAIL"},
      {"token unscramble bbbbbbbbbbbc", kExitRefused, "fails its check"},
      {build + At(" --file @/prod/a.txt=..\\\\evil.txt"), kExitRefused, "will not store"},
      {build + At(" --file @/prod/a.txt=B.TXT"), kExitRefused, "twice"},
      {build + At(" --file @/prod/a.txt=LONG~1.TXT"), kExitRefused, "short alias"},
      {build + " --agent ..\\\\..\\\\evil.exe", kExitRefused, "agent name"},
      {build + " --agent CON", kExitRefused, "device"},
      {build + " --creates-agent --agent A.TXT", kExitRefused, "write the agent over it"},
      {At("build --stub @/Engine.exe --out @/x.exe"), kExitRefused, "is no stub image"},
      {At("build --any-stub --stub @/Engine.exe --engine @/Engine.exe --volume-size 4k --out @/New.exe"), kExitRefused,
       "leaves no room"},
      {Base() + At(" --out @/Engine.exe"), kExitRefused, "is the input @/Engine.exe"},
      {Base() + At(" --out @/prod/../stub.exe"), kExitRefused, "is the input"},
      {Base() + At(" --lang-file @/lang.ini --out @/lang.ini"), kExitRefused, "is the input"},
      {build + At(" --lang-file @/Engine.exe"), kExitRefused, "expected [LANGUAGE]"},
      // Usage: the command line is wrong.
      {"", kExitUsage, "usage:"},
      {"frobnicate", kExitUsage, "unknown command"},
      {"build --oops", kExitUsage, "unknown build option --oops"},
      {"info", kExitUsage, "usage: stubpack info"},
      {build + " --append-bytes 99999999999999", kExitUsage, "--append-bytes needs a byte count from 0 to 64M"},
      {build + " --time 2024-02-30", kExitUsage, "--time needs"},
      {build + " --time 4294967295", kExitUsage, "--time needs"},
      {build + " --volume-size 99999999999999999999G", kExitUsage, "--volume-size needs a byte count from 4k"},
      {build + " --volume-size 2000", kExitUsage, "--volume-size needs"},
      {build + " --corrupt-block 99", kExitUsage, "--corrupt-block 99: the package has 3 blocks"},
      {build + " --seed -1", kExitUsage, "--seed needs a number from 0 to 18446744073709551615"},
      {build + " --header-count 256", kExitUsage, "from 0 to 255"},
      {build + " --web-size 9223372036854775808", kExitUsage, "--web-size needs"},
      {build + " --code-page 437", kExitUsage, "1250, 1251 or 1252"},
      {"scramble a b --key 256", kExitUsage, "0 to 255"},
      // I/O: a file could not be read or written, whichever option names it.
      {At("info @/missing.exe"), kExitIo, "cannot read"},
      {At("verify @/missing.exe"), kExitIo, "cannot read"},
      {At("build --stub @/none.exe --out @/x.exe"), kExitIo, "cannot read the stub image"},
      {At("build --stub @/stub.exe --engine @/none.exe --out @/x.exe"), kExitIo, "cannot read @/none.exe"},
      {build + At(" --file @/none.txt"), kExitIo, "cannot read @/none.txt"},
      {build + At(" --dir @/none"), kExitIo, "cannot read the folder @/none"},
      {build + At(" --lang-file @/none.ini"), kExitIo, "cannot read the language file"},
      {build + At(" --append-file @/none.bin"), kExitIo, "cannot read @/none.bin"},
      {build + At(" --web-size-of @/none.exe"), kExitIo, "cannot read @/none.exe"},
      {Base() + At(" --out @/no/such/folder/x.exe"), kExitIo, "cannot create"},
      {At("scramble @/none.txt @/out.txt"), kExitIo, "cannot read"},
      {build + At(" --file @/pipe"), kExitIo, "cannot read @/pipe: it is no plain file"},
      {At("info @/pipe"), kExitIo, "it is no plain file"},
      {At("verify @/prod"), kExitIo, "it is no plain file"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(At(c.says)), std::string::npos) << c.args << "\n" << run.out;
  }
  // Refused and failed builds leave neither the target nor any CreateBeside temporary file in the
  // folder.
  EXPECT_FALSE(fs::exists(At("@/New.exe"))) << "no refused or failed build leaves a package";
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
  // Naming an input as --out is refused before anything is written, so the engine keeps its 5000
  // bytes.
  EXPECT_EQ(fs::file_size(At("@/Engine.exe")), 5000u) << "an input named as --out is left alone";
}

TEST_F(ToolBench, BuildInfoVerifyAndTokens) {
  ToolRun ok = Tool(Base() + " --seed 5 --out " + At("@/Setup.exe"));
  EXPECT_EQ(ok.code, kExitOk) << ok.out;
  // Without --quiet the tool prints one "wrote" line per file and then the block count and seed.
  EXPECT_EQ(ok.out, At("wrote @/Setup.exe (") + std::to_string(fs::file_size(At("@/Setup.exe"))) +
                        " bytes)\n3 blocks, seed 5\n");
  ToolRun info = Tool(At("info @/Setup.exe"));
  EXPECT_EQ(info.code, kExitOk);
  for (const char* part : {"\"Engine.exe*\"  [engine]", "\"a.txt\"", "\"b.txt\"", ": passes", "file count 3"})
    EXPECT_NE(info.out.find(part), std::string::npos) << part << "\n" << info.out;
  EXPECT_LT(info.out.find("\"a.txt\""), info.out.find("\"b.txt\"")) << "--dir adds files sorted by name";

  ToolRun token = Tool("token scramble Secret --seed 1");
  ASSERT_EQ(token.code, kExitOk);
  // 46 characters of token plus the newline that the tool prints; substr(0, 46) drops the newline
  // before the token is fed back.
  ASSERT_EQ(token.out.size(), 47u);
  ToolRun back = Tool("token unscramble " + token.out.substr(0, 46));
  EXPECT_EQ(back.out, "Secret\n");

  WriteWholeFile(At("@/inform.txt"), "x|tok|a|b|Hello|World");
  EXPECT_EQ(Tool(At("scramble @/inform.txt @/s.txt --key 7")).code, kExitOk);
  std::string scrambled;
  ReadWholeFile(At("@/s.txt"), scrambled);
  // The first 13 bytes are "Scrambled=01" followed by the key byte, here 7 from --key.
  EXPECT_EQ(scrambled.substr(0, 13), "Scrambled=01\x07");
  EXPECT_EQ(Tool(At("unscramble @/s.txt @/p.txt")).code, kExitOk);
  std::string plain;
  ReadWholeFile(At("@/p.txt"), plain);
  EXPECT_EQ(plain, "x|tok|a|b|Hello|World");
}

TEST_F(ToolBench, HelpListsEveryOptionFromTheTable) {
  const std::string help = Tool("help build").out;
  for (const char* option : {"--stub", "--out", "--engine", "--file", "--dir", "--follow-links", "--stored", "--time",
                             "--code-page", "--lang-file", "--agent", "--web-size-of", "--volume-size", "--seed",
                             "--append-bytes", "--corrupt-block", "--allow-unsafe-names", "--any-stub"})
    EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option << "\n" << help;
  // end - start is the length of one line without its newline; every help line must be at most 100
  // characters.
  for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
}

TEST_F(ToolBench, LinksOutOfTheFolderOnlyWhenAskedFor) {
  fs::create_symlink(At("@/secret.txt"), At("@/prod/c.txt"));
  fs::create_symlink(At("@/prod/a.txt"), At("@/prod/d.txt"));  // inside the folder: packed
  // c.txt points outside prod, so the build is refused and names it; d.txt points inside and is
  // not mentioned.
  const ToolRun refused = Tool(Base() + At(" --out @/Links.exe"));
  EXPECT_EQ(refused.code, kExitRefused) << refused.out;
  EXPECT_NE(refused.out.find(At("@/prod/c.txt is a link to")), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("d.txt"), std::string::npos) << refused.out;
  // With --follow-links the outside link is packed under its own name, c.txt.
  const ToolRun followed = Tool(Base() + At(" --follow-links --quiet --out @/Links.exe"));
  EXPECT_EQ(followed.code, kExitOk) << followed.out;
  EXPECT_NE(Tool(At("info @/Links.exe")).out.find("\"c.txt\""), std::string::npos);
}
