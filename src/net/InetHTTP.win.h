// The HTTP client: a connection test, a size query and a download through the
// system's internet library (WinINet, so the machine's configured proxy is
// used). One resource at a time, on the program's thread; between pieces the
// thread's window messages are dispatched, so the window stays live and its
// close request (the abort flag, net/DownloadAbort.h) stops a transfer.
//
// Addresses: without a scheme "http://" is assumed; "https://" is fetched over
// a secure connection whose certificate is checked; other schemes are refused.
// A download succeeds only with status 200 (after the redirects WinINet
// follows) and a whole body: as many bytes as the Content-Length, or a chunked
// body that ended with its last chunk. A failure is a non-empty error text
// naming the address and the reason, and leaves no file behind.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace stub {

class TProgBar;

// True when the system reports an internet connection; otherwise false with
// the system's error text in `errorText` (emptied on success).
bool IsInternetConnected(std::string& errorText);
bool IsInternetConnected();

// The size the server announces for the resource (its Content-Length, asked
// of the server, never a cache), or -1 when the request fails, the status is
// not 200 or no length is announced.
int64_t HTTP_GetFileSize(const std::string& address);

// Downloads `address`. With a `destination` the body goes to a new temporary
// file beside it, which takes the destination's name (replacing a file there)
// only once the body is whole; without one the body is returned in `content`.
// `progress` (may be null) is started and stepped as data arrives; an `owner`
// window above 10 is shown when the transfer starts. A non-empty user name
// sends the credentials when the server asks for them. `errorText` is empty
// on success; on failure `content` is empty, the destination untouched, and
// one debug line tells the error.
void HTTP_DownloadFile_Incremental(HWND owner, const std::string& address, const std::string& destination,
                                   const std::string& user, const std::string& password, std::string& content,
                                   TProgBar* progress, std::string& errorText);
// The same without credentials.
void HTTP_DownloadFile(HWND owner, const std::string& address, const std::string& destination,
                       std::string& errorText, TProgBar* progress, std::string& content);

// Whether the file (its first 1000 bytes, when `fileName` names an existing
// file) or else `content` is a web server's HTML page (see IsHtmlErrorPageText).
bool IsHtmlErrorPage(const std::string& fileName, const std::string& content);
// Replaces `message` by the "404 File Not Found" text for `address` when
// IsHtmlErrorPage holds; otherwise leaves it alone.
void MakeNotFoundText(const std::string& fileName, const std::string& content, const std::string& address,
                      bool iisHint, std::string& message);

// Releases the internet library; the main window calls it once its loop has ended.
void FreeInternetLibrary();

// --- seams for tests ---------------------------------------------------------------
// Answers IsInternetConnected instead of the system (which under Wine always
// says connected); null gives the system's answer back.
using ConnectedStateProbe = bool (*)(std::string& errorText);
void SetConnectedStateProbe(ConnectedStateProbe probe);
// How long a transfer may receive nothing before it fails (default 60 s).
void SetDownloadStallLimit(uint32_t milliseconds);
uint32_t DownloadStallLimit();

}  // namespace stub
