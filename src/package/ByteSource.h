// Random-access reading of a package volume, so that the package reader, the
// block walker and the checksum work the same over a file and over bytes in
// memory (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stub {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The physical size in bytes.
  virtual uint64_t Size() = 0;
  // Reads up to `count` bytes at `offset` into `buffer`; returns how many
  // arrived: fewer at the end of the source or after a read failure, 0 at or
  // beyond the end.
  virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

// Bytes held by the caller; the text must outlive the source.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  // A temporary would be gone before the source is read.
  explicit MemorySource(std::string&&) = delete;
  uint64_t Size() override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

 private:
  const std::string& bytes_;
};

// Reads exactly `count` bytes at `offset` into `buffer`, zero-filling what did
// not arrive; returns how many arrived.
size_t ReadZeroFilled(ByteSource& source, uint64_t offset, void* buffer, size_t count);

}  // namespace stub
