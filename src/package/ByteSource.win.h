// The Windows-only part of ByteSource.h: declarations that exist only in the
// Windows build (their definitions live in .win.cpp files).
#pragma once

#include "package/ByteSource.h"
#include "util/Handles.win.h"

namespace stub {

// A package file opened for reading with every kind of sharing allowed.
class FileSource : public ByteSource {
 public:
  // Opens `path`; false when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const;
  uint64_t Size() override;
  size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

 private:
  KernelHandle handle_;
};

}  // namespace stub
