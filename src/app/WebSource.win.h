// The web half of the agent's sources: the HTTP client as the downloads, the
// size test and the check's result boxes use it.
#pragma once

#include <cstdint>
#include <string>

namespace stub {

// Whether the system reports an internet connection; otherwise `errorText` says why.
bool WebConnected(std::string& errorText);
// The size the server announces, or -1.
int64_t WebFileSize(const std::string& address);
// Downloads `address` into `destination`, or into `content` when it is empty;
// an empty `errorText` afterwards means success. `showOwner`: the main
// window shows during the transfer.
void WebDownload(bool showOwner, const std::string& address, const std::string& destination, std::string& errorText,
                 std::string& content);
// The not-found text when `content` (or the file `file`) is a web server's
// HTML error page; `message` stays otherwise.
void WebNotFoundText(const std::string& file, const std::string& content, const std::string& address,
                     std::string& message);

}  // namespace stub
