#include <windows.h>

#include "app/WebSource.win.h"

#if __has_include("net/InetHTTP.h")
#include "app/MainWindow.win.h"
#include "net/InetHTTP.h"
#include "net/ProgBar.win.h"
#define STUB_HAVE_HTTP_CLIENT 1
#endif

namespace stub {

#ifdef STUB_HAVE_HTTP_CLIENT

bool WebConnected(std::string& errorText) { return IsInternetConnected(errorText); }

int64_t WebFileSize(const std::string& address) { return HTTP_GetFileSize(address); }

void WebDownload(bool showOwner, const std::string& address, const std::string& destination, std::string& errorText,
                 std::string& content) {
  EnsureProgressNotifier();
  HTTP_DownloadFile(showOwner ? MainWindowHandle() : nullptr, address, destination, errorText, ProgressNotifier(),
                    content);
}

void WebNotFoundText(const std::string& file, const std::string& content, const std::string& address,
                     std::string& message) {
  MakeNotFoundText(file, content, address, false, message);
}

#else

// This build has no HTTP client: web sources are unreachable, as without a connection.
bool WebConnected(std::string& errorText) {
  errorText = "This program was built without its HTTP client.";
  return false;
}
int64_t WebFileSize(const std::string&) { return -1; }
void WebDownload(bool, const std::string&, const std::string&, std::string& errorText, std::string&) {
  errorText = "This program was built without its HTTP client.";
}
void WebNotFoundText(const std::string&, const std::string&, const std::string&, std::string&) {}

#endif

}  // namespace stub
