/*
 * Reads a package file through a Windows handle. Open creates the handle, and each ReadAt moves
 * the file pointer to the offset and reads from there, so all reads share one file position.
 */
#include <windows.h>

#include "package/ByteSource.win.h"

namespace stub {

bool FileSource::Open(const std::string& path) {
  handle_.reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  return IsOpen();
}

bool FileSource::IsOpen() const { return bool(handle_); }

uint64_t FileSource::Size() {
  LARGE_INTEGER size;
  if (!IsOpen() || !GetFileSizeEx(handle_.get(), &size) || size.QuadPart < 0) return 0;
  return uint64_t(size.QuadPart);
}

size_t FileSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
  // An offset above INT64_MAX would turn negative as a LONGLONG.
  if (!IsOpen() || offset > uint64_t(INT64_MAX)) return 0;
  LARGE_INTEGER to;
  to.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN)) return 0;
  // One ReadFile takes a 32-bit count.
  const DWORD want = count > 0x40000000u ? 0x40000000u : DWORD(count);
  DWORD got = 0;
  // A count above 2^30 bytes is cut to 2^30, so this returns fewer bytes; callers such as
  // ReadZeroFilled ask again for the rest.
  if (!ReadFile(handle_.get(), buffer, want, &got, nullptr)) return 0;
  return got;
}

}  // namespace stub
