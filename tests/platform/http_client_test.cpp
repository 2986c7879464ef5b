// The HTTP client under Wine's WinINet against the loopback test server
// (tests/support/testserver.py, started by the ctest fixture "testserver"):
// whole bodies over http and https, every way a transfer can fail, the files
// it leaves, the size query, the abort from the window and the progress bar.
#include <windows.h>
#include <wincrypt.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "net/InetHTTP.win.h"
#include "net/WinInet.win.h"
#include "platform_support.h"
#include "util/Files.win.h"
#include "window_driver.h"

using namespace stub;

namespace {

// The running test server: its folder (as a Windows path) and its ports.
struct ServerInfo {
  std::string folder;
  int http = 0, https = 0, untrusted = 0;
};

const ServerInfo& Server() {
  static ServerInfo info = [] {
    ServerInfo found;
    const char* state = std::getenv("STUB_TEST_SERVER");
    if (state == nullptr) return found;
    // Wine shows the host's root as drive Z:.
    found.folder = "Z:" + std::string(state);
    for (char& c : found.folder)
      if (c == '/') c = '\\';
    std::ifstream(found.folder + "\\ports") >> found.http >> found.https >> found.untrusted;
    return found;
  }();
  return info;
}

std::string Http(const std::string& path) { return "http://127.0.0.1:" + std::to_string(Server().http) + path; }
std::string Https(const std::string& path) { return "https://127.0.0.1:" + std::to_string(Server().https) + path; }
std::string Untrusted(const std::string& path) {
  return "https://127.0.0.1:" + std::to_string(Server().untrusted) + path;
}

// The body the server sends for SIZE: byte i is i % 251.
std::string Pattern(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = char(i % 251);
  return body;
}

// Trusts the test authority in the prefix's machine root store (the registry
// store WinINet's certificate check reads). Wine's own host roots are not
// touched, nor is anything outside the prefix.
void TrustTestAuthority() {
  const std::string der = test::ReadWhole(Server().folder + "\\trusted\\ca.der");
  ASSERT_FALSE(der.empty()) << "no test authority in " << Server().folder;
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                               DWORD(der.size()), CERT_STORE_ADD_USE_EXISTING, nullptr));
  CertCloseStore(root, 0);
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Server().http, 0) << "the test server is not running (ctest fixture testserver, STUB_TEST_SERVER)";
    TrustTestAuthority();
    SetDownloadStallLimit(60000);
  }
  test::TempDir dir;
};

}  // namespace

TEST_F(HttpClient, WholeBodiesArriveInTheirFiles) {
  struct Case {
    std::string address, user, password;
    size_t size;
  } cases[] = {
      {Http("/file/100000/a.bin"), "", "", 100000},
      {Http("/file/50/small.bin"), "", "", 50},
      {Http("/redirect/5000/r.bin"), "", "", 5000},
      {Http("/slowstart/6000/slow.bin?delay=1"), "", "", 6000},
      // Without a scheme the address is read as http.
      {"127.0.0.1:" + std::to_string(Server().http) + "/file/7000/noscheme.bin", "", "", 7000},
      {Http("/auth/3000/auth.bin"), "user", "secret", 3000},
      {Https("/file/200000/secure.bin"), "", "", 200000},
      {Https("/auth/4000/secure-auth.bin"), "user", "secret", 4000},
  };
  for (const Case& c : cases) {
    const std::string target = dir.Path("pkg.exe");
    std::string error, content;
    HTTP_DownloadFile_Incremental(nullptr, c.address, target, c.user, c.password, content, nullptr, error);
    EXPECT_EQ(error, "") << c.address;
    EXPECT_EQ(test::ReadWhole(target), Pattern(c.size)) << c.address;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"pkg.exe"}) << c.address;
    DeleteFileA(target.c_str());
  }
}

TEST_F(HttpClient, ContentTextWithoutDestination) {
  std::string error, content = "old";
  HTTP_DownloadFile(nullptr, Http("/file/50/info.txt"), "", error, nullptr, content);
  EXPECT_EQ(error, "");
  EXPECT_EQ(content, Pattern(50));
  HTTP_DownloadFile(nullptr, Https("/file/9000/info.txt"), "", error, nullptr, content);
  EXPECT_EQ(error, "");
  EXPECT_EQ(content, Pattern(9000));
  // The same rules: a cut body is an error and leaves no text.
  HTTP_DownloadFile(nullptr, Http("/short/5000/info.txt"), "", error, nullptr, content);
  EXPECT_NE(error.find("4900 of 5000"), std::string::npos) << error;
  EXPECT_EQ(content, "");
}

TEST_F(HttpClient, FailuresNameAddressAndReasonAndLeaveNoFile) {
  SetDownloadStallLimit(2000);
  struct Case {
    std::string address;
    const char* reason;  // a part of the error text
  } cases[] = {
      {Http("/short/100000/a.bin?by=100"), "99900 of 100000 bytes"},
      {Http("/reset/300000/a.bin?after=70000"), ""},
      {Http("/nolength/5000/a.bin"), "the server sent no length"},
      // Wine's WinINet reads a chunked body cut between or inside chunks as a
      // clean end, so no chunked body can be trusted to be whole.
      {Http("/chunked/200000/a.bin"), "the server sent no length"},
      {Http("/chunkcut/200000/a.bin"), "the server sent no length"},
      {Http("/chunkcut/70000/a.bin?mid=1000"), "the server sent no length"},
      {Https("/chunked/9000/a.bin"), "the server sent no length"},
      {Https("/short/9000/a.bin"), "8900 of 9000 bytes"},
      {Http("/status/404/a.bin"), "File Not Found ! (the server answered 404"},
      {Http("/status/500/a.bin"), "the server answered 500"},
      {Http("/zero/0/a.bin"), "File Not Found"},
      {Http("/stall/100000/a.bin?after=1000"), "no data arrived for 2 s"},
      {Untrusted("/file/1000/a.bin"), "certificate was refused"},
      {"ftp://127.0.0.1/a.bin", "\"ftp\" is not supported"},
      // A port nobody listens on (the server's own ports are above 1024).
      {"http://127.0.0.1:9/a.bin", "Unable to open Internet Connection"},
  };
  for (const Case& c : cases) {
    const std::string target = dir.Path("pkg.exe");
    std::string error, content;
    HTTP_DownloadFile(nullptr, c.address, target, error, nullptr, content);
    EXPECT_NE(error, "") << c.address;
    EXPECT_NE(error.find(c.address), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find("()"), std::string::npos) << error;  // never an empty reason
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{}) << c.address;
    EXPECT_EQ(content, "") << c.address;
  }
}

TEST_F(HttpClient, UntrustedAuthorityIsRefusedWithAClearReason) {
  std::string error, content;
  HTTP_DownloadFile(nullptr, Untrusted("/file/1000/a.bin"), dir.Path("a.bin"), error, nullptr, content);
  EXPECT_NE(error.find("the server's certificate was refused"), std::string::npos) << error;
  EXPECT_FALSE(test::Exists(dir.Path("a.bin")));
}

TEST_F(HttpClient, TouchesNothingButItsOwnFile) {
  // Files an earlier client would have swept away with "pkg.exe.*".
  const std::vector<std::string> neighbours = {"pkg.exe.1000", "pkg.exe.ini", "pkg.exe.part"};
  for (const std::string& name : neighbours) test::Put(dir.Path(name), "keep me");
  test::Put(dir.Path("pkg.exe"), "the old package");

  std::string error, content;
  HTTP_DownloadFile(nullptr, Http("/short/20000/pkg.exe"), dir.Path("pkg.exe"), error, nullptr, content);
  EXPECT_NE(error, "");
  EXPECT_EQ(test::ReadWhole(dir.Path("pkg.exe")), "the old package");  // a failure keeps what was there
  HTTP_DownloadFile(nullptr, Http("/file/20000/pkg.exe"), dir.Path("pkg.exe"), error, nullptr, content);
  EXPECT_EQ(error, "");
  EXPECT_EQ(test::ReadWhole(dir.Path("pkg.exe")), Pattern(20000));
  for (const std::string& name : neighbours) EXPECT_EQ(test::ReadWhole(dir.Path(name)), "keep me") << name;
  EXPECT_EQ(FilesIn(dir.path()).size(), neighbours.size() + 1);
}

TEST_F(HttpClient, SizeQueryAsksTheServer) {
  struct Case {
    std::string address;
    int64_t want;
  } cases[] = {
      {Http("/file/12345/a.bin"), 12345},
      {Http("/redirect/777/a.bin"), 777},
      {Https("/file/4321/a.bin"), 4321},
      {Http("/chunked/5000/a.bin"), -1},
      {Http("/nolength/5000/a.bin"), -1},
      {Http("/status/404/a.bin"), -1},
      {Untrusted("/file/100/a.bin"), -1},
      {"gopher://127.0.0.1/a.bin", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HTTP_GetFileSize(c.address), c.want) << c.address;
  // Asked of the server each time, even when a plain fetch that allows the
  // cache has just stored the resource. (The server refuses HEAD: the size
  // comes from a GET whose body is not read.)
  const std::string address = Http("/file/300/cached.bin?cache=1");
  HINTERNET session = InternetOpenA("cache primer", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET primed = InternetOpenUrlA(session, address.c_str(), nullptr, 0, 0, 0);
  char body[512];
  DWORD got = 0;
  while (primed && InternetReadFile(primed, body, sizeof body, &got) && got > 0) {
  }
  InternetCloseHandle(primed);
  InternetCloseHandle(session);
  const std::string log = Server().folder + "\\requests.log";
  const std::string before = test::ReadWhole(log);
  EXPECT_EQ(HTTP_GetFileSize(address), 300);
  const std::string added = test::ReadWhole(log).substr(before.size());
  EXPECT_NE(added.find("GET /file/300/cached.bin?cache=1 HTTP_Connect_2"), std::string::npos) << added;
}

TEST_F(HttpClient, DownloadsIdentifyThemselves) {
  std::string error, content;
  const std::string log = Server().folder + "\\requests.log";
  const std::string before = test::ReadWhole(log);
  HTTP_DownloadFile(nullptr, Http("/file/10/agent.bin"), "", error, nullptr, content);
  EXPECT_NE(test::ReadWhole(log).substr(before.size()).find("GET /file/10/agent.bin HTTP_Connect_3"),
            std::string::npos);
}

TEST_F(HttpClient, ConnectionStateThroughItsSeam) {
  std::string detail = "stale";
  EXPECT_TRUE(IsInternetConnected(detail));  // Wine always says connected
  EXPECT_EQ(detail, "");
  SetConnectedStateProbe([](std::string& text) {
    text = "offline for the test";
    return false;
  });
  EXPECT_FALSE(IsInternetConnected(detail));
  EXPECT_EQ(detail, "offline for the test");
  EXPECT_FALSE(IsInternetConnected());
  SetConnectedStateProbe(nullptr);
  EXPECT_TRUE(IsInternetConnected());
}

TEST_F(HttpClient, LibraryIsReleasedAndLoadedAgain) {
  std::string error, content;
  HTTP_DownloadFile(nullptr, Http("/file/10/a.bin"), "", error, nullptr, content);
  EXPECT_NE(inet::Library(), nullptr);
  FreeInternetLibrary();
  EXPECT_EQ(inet::Library(), nullptr);
  HTTP_DownloadFile(nullptr, Http("/file/10/a.bin"), "", error, nullptr, content);
  EXPECT_EQ(error, "");
  EXPECT_EQ(content, Pattern(10));
}

TEST_F(HttpClient, ErrorPageInAFileOrAText) {
  std::string error, content;
  const std::string target = dir.Path("pkg.exe");
  HTTP_DownloadFile(nullptr, Http("/page404/0/pkg.exe"), target, error, nullptr, content);
  ASSERT_EQ(error, "");  // served with 200: the download cannot tell
  std::string message = "Bad Secret Token!";
  MakeNotFoundText(target, "", "http://h/pkg.exe", false, message);
  EXPECT_EQ(message.find("<B>404 File Not Found...</B>"), 0u) << message;
  std::string plain = "Bad Secret Token!";
  HTTP_DownloadFile(nullptr, Http("/file/3000/pkg.exe"), target, error, nullptr, content);
  MakeNotFoundText(target, "", "http://h/pkg.exe", false, plain);
  EXPECT_EQ(plain, "Bad Secret Token!");
  EXPECT_TRUE(IsHtmlErrorPage("", "<html><head><title>x</title>"));
}

namespace {

struct HostRun {
  std::string error, progress;
};

// Runs a download in a main window of another process (ui_host) and reads
// what it reported.
HostRun RunInWindow(const test::TempDir& dir, const std::string& address, const std::string& target,
                    bool closeDuringTransfer) {
  const std::string result = dir.Path("result.txt");
  test::Process host(test::HostCommand("ui_host.exe", "/mainwindow /download=\"" + address + "\" /to=\"" + target +
                                                          "\" /result=\"" + result + "\""));
  if (closeDuringTransfer) {
    HWND window = test::WaitForWindow(host.id(), test::BesideTests("ui_host.exe"), 20000);
    EXPECT_NE(window, nullptr);
    Sleep(1500);  // the transfer runs
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(host.WaitExit(60000), 0);
  std::istringstream lines(test::ReadWhole(result));
  HostRun run;
  std::getline(lines, run.error);
  std::getline(lines, run.progress);
  return run;
}

}  // namespace

TEST_F(HttpClient, ProgressBarReachesItsEnd) {
  const HostRun run = RunInWindow(dir, Http("/trickle/400000/a.bin?piece=20000&every=20"), dir.Path("a.bin"), false);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.progress, "200 200");
  EXPECT_EQ(test::ReadWhole(dir.Path("a.bin")), Pattern(400000));
}

TEST_F(HttpClient, ClosingTheWindowAbortsTheTransfer) {
  const HostRun run = RunInWindow(dir, Http("/trickle/1000000/a.bin?piece=1000&every=20"), dir.Path("a.bin"), true);
  EXPECT_EQ(run.error, "Download Aborted");
  EXPECT_FALSE(test::Exists(dir.Path("a.bin")));
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"result.txt"});
}
