#include "package/ByteSource.h"

#include <cstring>

namespace stub {

size_t MemorySource::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (offset >= bytes_.size()) return 0;
  const size_t available = size_t(bytes_.size() - offset);
  const size_t n = count < available ? count : available;
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

size_t ReadZeroFilled(ByteSource& source, uint64_t offset, void* buffer, size_t count) {
  std::memset(buffer, 0, count);
  size_t total = 0;
  // A source may deliver less than asked before its end; ask again until it gives nothing.
  while (total < count) {
    const size_t got = source.ReadAt(offset + total, static_cast<char*>(buffer) + total, count - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace stub
