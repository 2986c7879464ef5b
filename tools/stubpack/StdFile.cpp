/*
 * Wraps C stdio and POSIX calls into the builder's file layer. InputFile measures a file once on
 * Open and then serves positioned reads as a ByteSource. OutputFile writes forward while tracking
 * its end, so PatchAt can overwrite earlier bytes and come back. The free functions answer file
 * facts through stat and std::filesystem. Both classes own their FILE*, closing it when reopened
 * or destroyed, and OutputFile keeps the first failure so callers can write freely and check the
 * result once at Close.
 */
#include "StdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "util/Dates.h"
#include "util/Files.h"

namespace stubpack {

namespace {

#ifndef O_BINARY
// POSIX has no text mode, so the flag is 0 there and the same open() flags compile on both
// platforms.
constexpr int O_BINARY = 0;
#endif

// Uses the 64-bit seek calls of each platform, so offsets are not limited to the range of long;
// returns 0 on success, like fseek.
int Seek64(std::FILE* file, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, int64_t(offset), SEEK_SET);
#else
  return fseeko(file, off_t(offset), SEEK_SET);
#endif
}

int SeekEnd(std::FILE* file) {
#ifdef _WIN32
  return _fseeki64(file, 0, SEEK_END);
#else
  return fseeko(file, 0, SEEK_END);
#endif
}

int64_t Tell64(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return int64_t(ftello(file));
#endif
}

}  // namespace

InputFile::~InputFile() {
  if (file_) std::fclose(file_);
}

bool InputFile::Open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  if (SeekEnd(file_) != 0) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  // The size is taken once, here; a file that grows or shrinks later is still read within this
  // size. A negative tell (failure) is stored as size 0.
  const int64_t size = Tell64(file_);
  size_ = size > 0 ? uint64_t(size) : 0;
  return true;
}

size_t InputFile::ReadAt(uint64_t offset, void* buffer, size_t count) {
  // Reads at or past the measured end return 0 without setting readError_, so walking off the end
  // is not reported as a failure.
  if (!file_ || offset >= size_) return 0;
  if (Seek64(file_, offset) != 0) {
    readError_ = LastSystemError();
    return 0;
  }
  const size_t got = std::fread(buffer, 1, count, file_);
  // A short count without ferror is the end of the file, not an error; clearerr keeps one failure
  // from marking every later read.
  if (got < count && std::ferror(file_)) {
    readError_ = LastSystemError();
    std::clearerr(file_);
  }
  return got;
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

bool OutputFile::Create(const std::string& path) {
  if (file_) std::fclose(file_);
  // "wb+" truncates or creates the file and also allows reading back; position_ restarts at 0
  // because the file is now empty.
  file_ = std::fopen(path.c_str(), "wb+");
  position_ = 0;
  ok_ = file_ != nullptr;
  error_ = ok_ ? "" : LastSystemError();
  return ok_;
}

bool OutputFile::CreateBeside(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  position_ = 0;
  const size_t cut = path.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    // The name is hidden (leading dot), in the target's folder, and made unique by the process id
    // plus a counter shared by every call in the process. For example, "out/Setup.exe" gives
    // "out/.Setup.exe.4242-1.partial".
    tempPath_ = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".partial";
    // Exclusive creation: never write through a name someone else made.
    const int fd = open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY, 0666);
    if (fd < 0) {
      // Only a name clash is retried, up to 100 times; any other error ends the loop, and errno is
      // turned into error_ below.
      if (errno == EEXIST) continue;
      break;
    }
    file_ = fdopen(fd, "wb+");
    if (!file_) close(fd);
  }
  ok_ = file_ != nullptr;
  error_ = ok_ ? "" : LastSystemError();
  return ok_;
}

void OutputFile::Failed() {
  // Keeps the text of the first failure only; later failures leave error_ as it was.
  if (ok_) error_ = LastSystemError();
  ok_ = false;
}

void OutputFile::Write(const void* data, size_t size) {
  if (!file_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) Failed();
  // position_ counts the bytes asked for, so it stays the offset PatchAt returns to.
  position_ += size;
}

void OutputFile::PatchAt(uint64_t offset, const void* data, size_t size) {
  if (!file_) return;
  if (Seek64(file_, offset) != 0 || std::fwrite(data, 1, size, file_) != size) Failed();
  // Returns to the end even when the patch failed, so later Writes still append rather than
  // overwrite.
  if (Seek64(file_, position_) != 0) Failed();
}

bool OutputFile::Close() {
  if (!file_) return false;
  // Both flush and close can report buffered write failures; either one clears ok_, and Close
  // returns the combined result of everything since Create.
  if (std::fflush(file_) != 0) Failed();
  if (std::fclose(file_) != 0) Failed();
  file_ = nullptr;
  return ok_;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  InputFile in;
  if (!in.Open(path)) return false;
  bytes.assign(size_t(in.Size()), '\0');
  // An empty file needs no read (and &bytes[0] would not be needed); otherwise a short read counts
  // as failure.
  return bytes.empty() || in.ReadAt(0, &bytes[0], bytes.size()) == bytes.size();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  OutputFile out;
  if (!out.Create(path)) return false;
  out.Write(bytes);
  // Close, not Write, reports failure, because OutputFile holds errors until the end.
  return out.Close();
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string UnreadableReason(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return LastSystemError();
  // stat never opens the path, so a FIFO or device gives its answer at once instead of blocking.
  return S_ISREG(info.st_mode) ? "" : "it is no plain file";
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

uint32_t FileDosTime(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return 0;
  const std::time_t when = info.st_mtime;
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &when) != 0) return 0;
#else
  if (!localtime_r(&when, &local)) return 0;
#endif
  stub::DateTime moment;
  // struct tm counts years from 1900 and months from 0; DateTime uses calendar numbers, e.g.
  // tm_year 124 and tm_mon 2 become 2024-03.
  moment.year = local.tm_year + 1900;
  moment.month = local.tm_mon + 1;
  moment.day = local.tm_mday;
  moment.hour = local.tm_hour;
  moment.minute = local.tm_min;
  moment.second = local.tm_sec;
  return stub::DosDateTimeFrom(moment);
}

std::string BaseNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string LastSystemError() { return std::strerror(errno); }

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // With an error_code the call does not throw; a missing path sets ec and yields false.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool RenameReplacing(const std::string& from, const std::string& to, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) error = ec.message();
  return !ec;
}

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

}  // namespace stubpack

namespace stubpack {

bool PatchFile(const std::string& path, uint64_t offset, const void* data, size_t size) {
  // "rb+" opens an existing file for update without truncating it, so only the given bytes change;
  // a missing file fails here.
  std::FILE* file = std::fopen(path.c_str(), "rb+");
  if (!file) return false;
  bool ok = Seek64(file, offset) == 0 && std::fwrite(data, 1, size, file) == size;
  // A failing fclose can mean the buffered bytes never reached the file, so it also makes the
  // patch fail.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace stubpack
