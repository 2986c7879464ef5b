// Plain C++ file access for the package builder, on Linux and on Windows:
// a random-access reader that the stub's package reader can walk, a writer
// that can go back and patch what it wrote, and file facts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "package/ByteSource.h"

namespace stubpack {

// A file opened for reading.
class InputFile : public stub::ByteSource {
 public:
  InputFile() = default;
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t Size() override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;
  // The system's text for the last read that failed; empty when none failed
  // (a read that came up short at the end of the file is no failure).
  const std::string& ReadError() const { return readError_; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  std::string readError_;
};

// A file created (or emptied) for writing. Every failure is remembered: the
// caller checks Ok() once at the end.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Create(const std::string& path);
  // Creates a file of a name not yet taken beside `path` (same folder, so it
  // can be renamed over `path`); TempPath() names it.
  bool CreateBeside(const std::string& path);
  const std::string& TempPath() const { return tempPath_; }
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Overwrites bytes already written at `offset`, then goes back to the end.
  void PatchAt(uint64_t offset, const void* data, size_t size);
  uint64_t Position() const { return position_; }
  // Flushes and closes; false when anything failed since Create.
  bool Close();
  bool Ok() const { return ok_; }
  // The system's text for the first failure since Create.
  const std::string& Error() const { return error_; }

 private:
  void Failed();
  std::FILE* file_ = nullptr;
  uint64_t position_ = 0;
  bool ok_ = false;
  std::string error_;
  std::string tempPath_;
};

// Whole file into memory; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool IsRegularFile(const std::string& path);
// Why `path` cannot be read as a plain file (the system's text, or "it is no
// plain file" for a folder, a device or a pipe); empty when it can. Asks
// without opening, which would wait on a pipe.
std::string UnreadableReason(const std::string& path);
bool IsDirectory(const std::string& path);
// The file's last-write time as a DOS date-time in local time (0 when unknown
// or outside 1980-2107).
uint32_t FileDosTime(const std::string& path);
// The file-name part of a path (after the last "/" or "\").
std::string BaseNameOf(const std::string& path);
// The system's text for errno.
std::string LastSystemError();
// Whether two paths name one existing file (the same file identity, whatever
// the names: links, "..", letter case on Windows).
bool SameFile(const std::string& a, const std::string& b);
// Renames `from` to `to`, replacing a file there; false with the system's
// text in `error`.
bool RenameReplacing(const std::string& from, const std::string& to, std::string& error);
bool RemoveFile(const std::string& path);

}  // namespace stubpack

namespace stubpack {
// Overwrites `size` bytes at `offset` of an existing file; false on failure.
bool PatchFile(const std::string& path, uint64_t offset, const void* data, size_t size);
}  // namespace stubpack
