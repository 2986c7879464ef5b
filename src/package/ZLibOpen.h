// The zlib wrapper of the extraction: inflates one block's zlib stream (with
// its two-byte header and Adler-32 check) piece by piece, so that a file of
// any size passes through a fixed amount of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "util/FunctionRef.h"

namespace stub {

// Receives unpacked bytes in pieces of at most 64 KiB.
using PieceSink = FunctionRef<void(const char* data, size_t size)>;
// Called between pieces to keep the thread's window messages flowing.
using PumpRoutine = FunctionRef<void()>;

// What became of one zlib stream.
struct InflateResult {
  uint64_t produced = 0;  // bytes handed on
  // zlib's complaint when the stream did not inflate ("incorrect data check",
  // "buffer error", ...); empty when it inflated to its end mark.
  std::string zlibError;
};

// Inflates the zlib stream in the `size` bytes at `offset` of `source`,
// handing the output to `sink` as it comes. Bytes after the stream's end are
// ignored. A stream that is damaged, ends before its end mark or needs a
// dictionary stops there with zlib's complaint.
InflateResult InflateStream(ByteSource& source, uint64_t offset, uint64_t size, PieceSink sink,
                            PumpRoutine pump);

// The same for stored bytes: copies them to `sink` in pieces.
uint64_t CopyStored(ByteSource& source, uint64_t offset, uint64_t size, PieceSink sink,
                    PumpRoutine pump);

// A whole zlib stream inflated into `inflated` (for small data; blocks of a
// package go through InflateStream).
InflateResult InflateBlock(const std::string& compressed, std::string& inflated, PumpRoutine pump = nullptr);

}  // namespace stub
