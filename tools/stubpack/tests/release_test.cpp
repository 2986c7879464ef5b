// `stubpack release`: the information file written from a built package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Builder.h"
#include "Release.h"
#include "StdFile.h"
#include "package/Token.h"
#include "update/InformFile.h"
#include "util/Sha256.h"

using namespace stubpack;
namespace fs = std::filesystem;

namespace {

class ReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stubpack_release_XXXXXX").string();
    folder_ = mkdtemp(&pattern[0]);
    std::string image(0x2000, '\x90');
    image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E';
    std::fill(image.begin() + 0x40, image.begin() + 0x100, '\0');
    WriteWholeFile(Path("stub.exe"), image);
    WriteWholeFile(Path("Engine.exe"), std::string(3000, 'e'));
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (fs::path(folder_) / name).string(); }

  // An update package carrying `token` (none when empty).
  std::string Package(const std::string& name, const std::string& token, bool agent = false) {
    BuildSpec spec;
    spec.stubPath = Path("stub.exe");
    spec.outPath = Path(name);
    spec.seed = 3;
    if (!token.empty()) spec.token = token;
    spec.updateAgent = agent;
    if (!agent) {
      InputSpec engine;
      engine.path = Path("Engine.exe");
      engine.name = "Engine.exe*";
      engine.dosTime = 0;
      spec.files.push_back(engine);
    }
    BuildResult result;
    const Status status = BuildPackage(spec, result);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return spec.outPath;
  }

  // Runs the command line; the exit code.
  int Release(std::vector<std::string> args, uint32_t fresh = 500) {
    ReleaseSpec spec;
    Status status = ParseRelease(args, spec);
    if (status.Ok()) status = WriteRelease(spec, fresh, report);
    lastError = status.Message();
    return status.ExitCode();
  }
  std::string Info() {
    std::string text;
    ReadWholeFile(Path("Prod.info"), text);
    return text;
  }

  static constexpr int kRefused = kExitRefused, kUsage = kExitUsage, kIo = kExitIo;
  std::string report, lastError;

 private:
  std::string folder_;
};

TEST_F(ReleaseTest, WritesTheReleaseKeysWithTheRealSize) {
  const std::string package = Package("Prod-6.exe", "ACME");
  ASSERT_EQ(Release({package, "--out", Path("Prod.info"), "--token", "ACME", "--version", "6", "--url",
                     "http://127.0.0.1:8080/rel", "--valid-versions", "4,5", "--confirm-install", "--restart=0",
                     "--shutdown", "Using WM_CLOSE", "--running-process", "<InstallDir>Prod.exe"}),
            0)
      << lastError;
  std::string bytes;
  ReadWholeFile(package, bytes);
  const std::string want = "[NewSetup]\r\nNameOfUpdateFile=Prod-6.exe\r\nSizeOfUpdateFile=" +
                           std::to_string(fs::file_size(package)) + "\r\nSHA256OfUpdateFile=" +
                           stub::Sha256Hex(bytes) + "\r\nVersionNew=6\r\nStamp=500\r\nDownloadURL_UPDATE=http://127.0.0.1:8080/rel\r\n"
                           "ValidVersions=4,5\r\nRequestConfirmationBeforeInstall=1\r\nRestartProcess=0\r\n"
                           "ShutDownMethod=Using WM_CLOSE\r\nRunningProcess=<InstallDir>Prod.exe\r\n";
  EXPECT_EQ(Info(), want);
  EXPECT_NE(report.find("wrote "), std::string::npos);
  EXPECT_NE(report.find("  [NewSetup] SizeOfUpdateFile=" + std::to_string(fs::file_size(package))), std::string::npos);
}

TEST_F(ReleaseTest, UpdatingKeepsOtherKeysAndNeverReusesTheStamp) {
  const std::string package = Package("Prod-7.exe", "ACME");
  WriteWholeFile(Path("Prod.info"), "[NewSetup]\nProgramName=Acme\nStamp=500\nDownloadURL_UPDATE=C:\\Rel\n"
                                    "[General]\nAutoInform=0\n");
  WriteWholeFile(Path("template.ini"), "[NewSetup]\nInformFinish=1\nProgramName=Acme Pro\n");
  ASSERT_EQ(Release({package, "--out", Path("Prod.info"), "--token", "ACME", "--version", "7", "--template",
                     Path("template.ini")}, 500),
            0)
      << lastError;
  const IniText ini = IniText::Parse(Info());
  EXPECT_EQ(ini.Get("NewSetup", "Stamp"), "501") << "the fresh stamp equalled the old one";
  EXPECT_EQ(ini.Get("NewSetup", "ProgramName"), "Acme Pro");
  EXPECT_EQ(ini.Get("NewSetup", "InformFinish"), "1");
  EXPECT_EQ(ini.Get("newsetup", "downloadurl_update"), "C:\\Rel");
  EXPECT_EQ(ini.Get("General", "AutoInform"), "0");
  EXPECT_EQ(ini.Get("NewSetup", "VersionNew"), "7");
  EXPECT_NE(report.find("updated "), std::string::npos);
}

TEST_F(ReleaseTest, InformFileSetsAutoInformWithItsSize) {
  const std::string package = Package("Prod-6.exe", "ACME");
  const std::string inform = InformFileText("ACME", 6, std::string(1200, 'n'), false, 9);
  WriteWholeFile(Path("News.txt"), inform);
  ASSERT_EQ(Release({package, "--out", Path("Prod.info"), "--token", "ACME", "--version", "6", "--url", "C:\\Rel",
                     "--inform", Path("News.txt"), "--inform-url", "https://127.0.0.1/news", "--inform-size",
                     "480x320"}),
            0)
      << lastError;
  const IniText ini = IniText::Parse(Info());
  EXPECT_EQ(ini.Get("General", "AutoInform"), "1");
  EXPECT_EQ(ini.Get("AutoInform", "NameOfInformFile"), "News.txt");
  EXPECT_EQ(ini.Get("AutoInform", "SizeOfInformFile"), std::to_string(inform.size()));
  EXPECT_EQ(ini.Get("AutoInform", "SHA256OfInformFile"), stub::Sha256Hex(inform));
  EXPECT_EQ(ini.Get("AutoInform", "DownloadURL_INFORM"), "https://127.0.0.1/news");
  EXPECT_EQ(ini.Get("AutoInform", "AutoInformW"), "480");
  EXPECT_EQ(ini.Get("AutoInform", "AutoInformH"), "320");
}

// The inform file written from a message reads back as agents read it: the
// token part unscrambles to the plain token and the message follows whole.
TEST_F(ReleaseTest, InformFileWrittenFromTheMessage) {
  const std::string package = Package("Prod-6.exe", "ACME");
  const std::string message = "Version 6|faster\r\nSee the web page.\r\n";
  WriteWholeFile(Path("message.txt"), message);
  for (bool scrambled : {false, true}) {
    std::vector<std::string> args = {package, "--out", Path("Prod.info"), "--token", "ACME", "--version", "6",
                                     "--url", "C:\\Rel", "--inform", Path("News.txt"), "--inform-message",
                                     Path("message.txt")};
    if (scrambled) args.push_back("--inform-scrambled");
    ASSERT_EQ(Release(args), 0) << lastError;
    std::string content;
    ReadWholeFile(Path("News.txt"), content);
    EXPECT_EQ(content.rfind("Scrambled=01", 0) == 0, scrambled);
    EXPECT_EQ(content.find("faster") == std::string::npos, scrambled);
    const stub::InformFileParts parts = stub::SplitInformFile(content);
    EXPECT_EQ(stub::TryUnscrambleToken(parts.token), std::optional<std::string>("ACME")) << scrambled;
    EXPECT_EQ(parts.message, message) << scrambled;
    EXPECT_EQ(IniText::Parse(Info()).Get("AutoInform", "SizeOfInformFile"), std::to_string(content.size()));
  }
}

TEST_F(ReleaseTest, RefusesInformFilesAgentsWouldRefuse) {
  const std::string package = Package("Prod-6.exe", "ACME");
  WriteWholeFile(Path("Other.txt"), InformFileText("OTHER", 6, "Hello", false, 9));
  WriteWholeFile(Path("Plain.txt"), "Just a text without parts");
  WriteWholeFile(Path("message.txt"), "Hello");
  struct Case { const char* what; std::vector<std::string> args; int code; } cases[] = {
      {"another token", {"--inform", Path("Other.txt")}, kRefused},
      {"no token", {"--inform", Path("Plain.txt")}, kRefused},
      {"missing inform file", {"--inform", Path("missing.txt")}, kIo},
      {"a program as address", {"--inform", Path("Other.txt"), "--inform-url", "C:\\Windows\\calc.exe"}, kUsage},
      {"a share as address", {"--inform", Path("Other.txt"), "--inform-url", "\\\\srv\\x.exe"}, kUsage},
      {"size without a height", {"--inform", Path("Other.txt"), "--inform-size", "400"}, kUsage},
      {"size of 0", {"--inform", Path("Other.txt"), "--inform-size", "0x300"}, kUsage},
      {"message without the file", {"--inform-message", Path("message.txt")}, kUsage},
      {"scrambled without a message", {"--inform", Path("Other.txt"), "--inform-scrambled"}, kUsage},
  };
  for (Case& c : cases) {
    std::vector<std::string> args = {package, "--out", Path("Prod.info"), "--token", "ACME", "--version", "6",
                                     "--url", "C:\\R"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Release(args), c.code) << c.what << ": " << lastError;
    EXPECT_FALSE(fs::exists(Path("Prod.info"))) << c.what;
  }
}

TEST_F(ReleaseTest, RefusesWhatAgentsWouldRefuseAndWritesNothing) {
  const std::string acme = Package("Prod-6.exe", "ACME");
  const std::string none = Package("Plain.exe", "");
  const std::string agent = Package("Agent.exe", "ACME", true);
  WriteWholeFile(Path("not-a-package.exe"), std::string(5000, 'x'));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"another token", {acme, "--token", "OTHER", "--version", "6", "--url", "C:\\R"}, kRefused},
      {"no token in the package", {none, "--token", "ACME", "--version", "6", "--url", "C:\\R"}, kRefused},
      {"an agent", {agent, "--token", "ACME", "--version", "6", "--url", "C:\\R"}, kRefused},
      {"no package", {Path("not-a-package.exe"), "--token", "ACME", "--version", "6", "--url", "C:\\R"}, kRefused},
      {"missing file", {Path("missing.exe"), "--token", "ACME", "--version", "6", "--url", "C:\\R"}, kIo},
      {"no address anywhere", {acme, "--token", "ACME", "--version", "6"}, kRefused},
      {"version 0", {acme, "--token", "ACME", "--version", "0", "--url", "C:\\R"}, kUsage},
      {"no version", {acme, "--token", "ACME", "--url", "C:\\R"}, kUsage},
      {"unknown shut-down method", {acme, "--token", "ACME", "--version", "6", "--shutdown", "kill"}, kUsage},
      {"switch value", {acme, "--token", "ACME", "--version", "6", "--restart=yes"}, kUsage},
      {"unknown option", {acme, "--token", "ACME", "--version", "6", "--bogus", "1"}, kUsage},
  };
  for (Case& c : cases) {
    c.args.push_back("--out");
    c.args.push_back(Path("Prod.info"));
    EXPECT_EQ(Release(c.args), c.code) << c.what << ": " << lastError;
    EXPECT_FALSE(fs::exists(Path("Prod.info"))) << c.what;
  }
}

}  // namespace
