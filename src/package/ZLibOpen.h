// The zlib wrapper of the extraction: inflates one block's zlib stream (with
// its two-byte header and Adler-32 check) piece by piece, so that a file of
// any size passes through a fixed amount of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "package/ByteSource.h"

namespace stub {

// zlib's complaint about a block that does not inflate; what() is zlib's
// message ("invalid stored block lengths", "buffer error", ...). The one
// exception that leaves the extraction.
class EZLibError : public std::runtime_error {
 public:
  explicit EZLibError(const std::string& message) : std::runtime_error(message) {}
};

// Receives unpacked bytes in pieces of at most 64 KiB.
using PieceSink = std::function<void(const char* data, size_t size)>;
// Called between pieces to keep the thread's window messages flowing.
using PumpRoutine = std::function<void()>;

// Inflates the zlib stream in the `size` bytes at `offset` of `source`,
// handing the output to `sink` as it comes, and returns the number of bytes
// unpacked. Bytes after the stream's end are ignored. Raises EZLibError when
// the stream is damaged, ends before its end mark, or needs a dictionary.
uint64_t InflateStream(ByteSource& source, uint64_t offset, uint64_t size, const PieceSink& sink,
                       const PumpRoutine& pump);

// The same for stored bytes: copies them to `sink` in pieces.
uint64_t CopyStored(ByteSource& source, uint64_t offset, uint64_t size, const PieceSink& sink,
                    const PumpRoutine& pump);

// A whole zlib stream inflated into memory (for small data; blocks of a
// package go through InflateStream).
std::string InflateBlock(const std::string& compressed, const PumpRoutine& pump = nullptr);

}  // namespace stub
