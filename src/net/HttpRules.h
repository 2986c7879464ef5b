// The rules of the HTTP client that need no system call: how an address is
// read, when a transfer counts as complete, how failures are worded, and how
// often the progress bar moves.
#pragma once

#include <cstdint>
#include <string>

#include "util/PackedText.h"

namespace stub {

// --- addresses ----------------------------------------------------------------
// An address split for a request. Without a scheme of its own an address is
// taken as "http://"; "https://" asks for a secure connection on 443 (the
// certificate is checked); any other scheme is refused.
struct HttpAddress {
  bool valid = false;
  std::string error;  // why an invalid address was refused
  bool secure = false;
  std::string host;
  uint16_t port = 80;
  std::string path;  // from the first "/" on, query included; "/" when empty
};
HttpAddress ParseHttpAddress(const std::string& address);

// The display name of a download: the file-name part of the address, "/"
// read as "\".
std::string DownloadDisplayName(const std::string& address);

// --- completeness ---------------------------------------------------------------
// What the server said about the body's length.
struct BodyFraming {
  bool hasLength = false;  // a Content-Length header
  uint64_t length = 0;
  bool chunked = false;  // Transfer-Encoding: chunked
};
// How a body that has ended (the connection read as its end) stands.
enum class BodyVerdict {
  Complete,
  Short,     // fewer bytes than the length said
  Long,      // more bytes than the length said
  Unsized,   // no length (chunked or not): a cut body looks the same
};
BodyVerdict JudgeBody(const BodyFraming& framing, uint64_t received);

// --- texts ------------------------------------------------------------------------
// A short English reason for a WinINet or system error code; "error N" when
// the code is not one of the usual ones.
std::string InternetErrorReason(uint32_t code);
// The reason text for a body that ended before it was whole.
std::string BodyVerdictReason(BodyVerdict verdict, const BodyFraming& framing, uint64_t received);
// The reason text for a transfer that received nothing for `limitMs`.
std::string StallReason(uint32_t limitMs);
// The reason text for a status other than 200.
std::string HttpStatusReason(uint32_t status, const std::string& statusText);

// The texts the client reports (a failed download is a non-empty text).
constexpr PackedTextKey kDownloadAbortedText = "Download Aborted";
std::string UnableToInitializeText(const std::string& reason);
std::string UnableToOpenText(const std::string& address, const std::string& reason);
std::string FileNotFoundText(const std::string& address, const std::string& reason);
std::string DownloadErrorText(const std::string& address, const std::string& reason);

// --- error pages ----------------------------------------------------------------
// Whether `text` (only its first 1000 characters are read) is an HTML page:
// "404" inside the first title, or "<HTML>", "<HEAD>", "<TITLE>" and
// "</TITLE>" in this order (any case).
bool IsHtmlErrorPageText(const std::string& text);
// The message for an error page found at `address` (markup of the message
// box); with `iisHint` and "IIS" in `content` the hint about MIME types is added.
std::string NotFoundMessage(const std::string& address, const std::string& content, bool iisHint);

// --- reading ------------------------------------------------------------------------
// The size of the next read. A read returns only once its whole buffer is
// filled (or the body ends), so the piece doubles while reads come back
// quickly and halves when one kept the window waiting; a fast line is read in
// large pieces, a slow one still lets the window run several times a second.
class PieceSizer {
 public:
  static constexpr uint32_t kSmallest = 1024;
  static constexpr uint32_t kLargest = 64 * 1024;
  static constexpr int64_t kQuickMs = 10;
  static constexpr int64_t kSlowMs = 50;

  uint32_t Size() const { return size_; }
  // A read of Size() bytes took `elapsedMs`.
  void Took(int64_t elapsedMs);

 private:
  uint32_t size_ = 8 * 1024;
};

// --- pacing -------------------------------------------------------------------------
// Moves the progress bar by the share of bytes received, at most once every
// `intervalMs`, in `kSteps` steps over the whole transfer. Without a known
// length it steps once per interval so the bars show life.
class ProgressPacer {
 public:
  static constexpr int32_t kSteps = 200;
  static constexpr int64_t kIntervalMs = 50;

  ProgressPacer(bool sized, uint64_t total, int64_t startMs);
  // Steps due now for `received` bytes; 0 until the interval has passed.
  int32_t StepsDue(uint64_t received, int64_t nowMs);
  // Steps left to reach the end of the bar.
  int32_t StepsToEnd();

 private:
  bool sized_;
  uint64_t total_;
  int64_t lastMs_;
  int32_t shown_ = 0;
};

}  // namespace stub
