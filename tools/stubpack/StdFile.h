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

 private:
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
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
  void Write(const void* data, size_t size);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Overwrites bytes already written at `offset`, then goes back to the end.
  void PatchAt(uint64_t offset, const void* data, size_t size);
  uint64_t Position() const { return position_; }
  // Flushes and closes; false when anything failed since Create.
  bool Close();
  bool Ok() const { return ok_; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t position_ = 0;
  bool ok_ = false;
};

// Whole file into memory; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// The file's last-write time as a DOS date-time in local time (0 when unknown
// or outside 1980-2107).
uint32_t FileDosTime(const std::string& path);
// The file-name part of a path (after the last "/" or "\").
std::string BaseNameOf(const std::string& path);
// The system's text for errno.
std::string LastSystemError();

}  // namespace stubpack

namespace stubpack {
// Overwrites `size` bytes at `offset` of an existing file; false on failure.
bool PatchFile(const std::string& path, uint64_t offset, const void* data, size_t size);
}  // namespace stubpack
