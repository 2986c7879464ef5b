/*
 * Thin wrappers that pass the agent's web requests on to the HTTP client: the connection test, the
 * file size the server announces, the download and the check for a not-found page.
 */
#include "app/WebSource.win.h"

#include <windows.h>

#include "app/MainWindow.win.h"
#include "net/InetHTTP.win.h"
#include "net/ProgBar.win.h"

namespace stub {

bool WebConnected(std::string& errorText) { return IsInternetConnected(errorText); }

int64_t WebFileSize(const std::string& address) { return HTTP_GetFileSize(address); }

void WebDownload(bool showOwner, const std::string& address, const std::string& destination, std::string& errorText,
                 std::string& content) {
  // The progress notifier is set up before the transfer, because the download reports through
  // ProgressNotifier().
  EnsureProgressNotifier(ProgressCallback);
  // When showOwner is false, no owner window is passed.
  HTTP_DownloadFile(showOwner ? MainWindowHandle() : nullptr, address, destination, errorText, ProgressNotifier(),
                    content);
}

void WebNotFoundText(const std::string& file, const std::string& content, const std::string& address,
                     std::string& message) {
  MakeNotFoundText(file, content, address, false, message);
}

}  // namespace stub
